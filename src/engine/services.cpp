// The process-wide table of platform services.
#include "engine/services.h"

namespace bs::engine {

Services& services() {
    static Services instance;
    return instance;
}

}  // namespace bs::engine

// The check of a phase's shape.
#include "rules/phase.h"

#include "rules/line_keys.h"

namespace bs::rules {

bool Phase::isValid() const {
    return isComeOutRoll ? marker == 0 : isPointNumber(marker);
}

}  // namespace bs::rules

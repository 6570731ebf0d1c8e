// The log line of a handler that threw.
#include "engine/signal.h"

#include "engine/log.h"

namespace bs::engine::detail {

void reportCallbackError(const std::string& receiver, std::exception_ptr error) {
    DebugLog::write("a callback of \"" + receiver + "\" threw " + DebugLog::describe(error) +
                    "; it is disconnected");
}

}  // namespace bs::engine::detail

// The log line of a handler that threw.
#include "engine/signal.h"

#include "engine/log.h"

namespace bs::engine::detail {

void reportCallbackError(const std::string& receiver, int failures, std::exception_ptr error) {
    DebugLog::write("a callback of \"" + receiver + "\" threw " + DebugLog::describe(error) + " (" +
                    std::to_string(failures) + (failures == 1 ? " time" : " times") + " so far); it stays connected");
}

}  // namespace bs::engine::detail

// Logging of failures that repeat, and the growing wait between attempts.
#include "profile/repeated_failure.h"

#include "profile/craps_game_var.h"

namespace bs {

// Logs a run of failures ever more rarely: failed() counts and writes what lineFor() returns, and
// succeeded() ends the run. The bit test passes powers of two: 8 & 7 is 0, 6 & 5 is 4.
std::string RepeatedFailure::lineFor(int count, const std::string& detail) const {
    if (count <= 0 || (count & (count - 1)) != 0) return {};
    if (count == 1) return what_ + ": " + detail;
    return what_ + ": " + detail + " (" + std::to_string(count) + " times in a row)";
}

void RepeatedFailure::failed(const std::string& detail) {
    ++inRow_;
    if (const std::string line = lineFor(inRow_, detail); !line.empty()) CrapsGameVar::LogString(line);
}

void RepeatedFailure::succeeded() {
    // A single failure ends without a closing line.
    if (inRow_ > 1) CrapsGameVar::LogString(what_ + ": worked again after " + std::to_string(inRow_) + " failures");
    inRow_ = 0;
}

}  // namespace bs

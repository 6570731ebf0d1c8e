// The weekly period of the boards and the date-time text form the game reads.
#pragma once

#include <cstdint>
#include <string>

namespace bs::backend {

// Monday 00:00 of the week holding `now` (Unix seconds), on a clock `offsetMinutes` east of UTC.
std::int64_t weekStart(std::int64_t now, int offsetMinutes);

// "MM/dd/yyyy HH:mm:ss" of the moment on that clock, e.g. "12/21/2026 00:00:00".
std::string clientDateTime(std::int64_t moment, int offsetMinutes);

}  // namespace bs::backend

// The most chips one amount may be between the servers: a seat's money, a hold, a checkpoint, a
// write-back. The game server holds a seat to it and the backend refuses a call above it, so
// what one writes the other takes.
#pragma once

#include <cstdint>

namespace bs::servers {

inline constexpr std::int64_t kMaxChips = 1'000'000'000'000'000;  // 10^15

}  // namespace bs::servers

// The money rules of a seat at the game server: which amounts a bet may be, the most a player
// may bring to a table, and sums of chips that can never wrap.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "common/chip_limits.h"
#include "game_settings.h"

namespace bs::game {

// The most chips any balance may hold: the most one call to the backend's ledger carries, and
// every payout a table can make on top of it still fits 64 bits with room to spare.
inline constexpr std::int64_t kMoneyCeiling = servers::kMaxChips;

// The smallest chip a table may have: the odds payouts round up, and below this a chip's
// round-up would pay the player more than the bet is worth.
inline constexpr std::int64_t kLowestChip = 10;

// Empty when `amount` is one chip of the table (one of its four values, not below its lowest
// bet); otherwise the player's answer. The client sends every chip on its own, so a sum of
// chips, a part of one or any other number is refused.
std::string chipRefusal(const RoomSpec& room, std::int64_t amount);

// sum = a + b; false (and sum unusable) when the sum would leave 0 to INT64_MAX.
[[nodiscard]] inline bool addChips(std::int64_t a, std::int64_t b, std::int64_t& sum) {
    return !__builtin_add_overflow(a, b, &sum) && sum >= 0;
}

}  // namespace bs::game

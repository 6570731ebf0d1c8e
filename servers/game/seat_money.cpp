// Chip values and the lowest bet of a table.
#include "seat_money.h"

#include <algorithm>


namespace bs::game {

std::string chipRefusal(const RoomSpec& room, std::int64_t amount) {
    const auto& chips = room.chips;
    if (amount <= 0) return {};  // not an amount at all: the table's own check says so
    if (std::find(chips.begin(), chips.end(), amount) == chips.end()) {
        return "Bets are made one chip at a time with this table's chips: " + std::to_string(chips[0]) + ", " +
               std::to_string(chips[1]) + ", " + std::to_string(chips[2]) + " or " + std::to_string(chips[3]);
    }
    if (amount < room.min_bet) return "The smallest bet at this table is " + std::to_string(room.min_bet);
    return {};
}

}  // namespace bs::game

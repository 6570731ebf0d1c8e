// The seat record: who sits in one seat of a table, with the seat's money and totals.
#pragma once

#include <cstdint>
#include <string>

namespace bs {

// Field order is part of the record's definition; the money fields are 64-bit.
class CrapsPlayer3D {
public:
    std::string token;       // the player's server id
    std::string name;
    std::string fbID;        // social-network id, empty when none
    bool active = false;     // the seat is taken
    bool ready = false;      // kept with the record only
    bool screenOn = true;    // false shows "<Offline>" instead of the name
    bool isbot = false;
    std::int64_t money = 0;  // chips held at the table, not counting chips on lines
    std::int64_t level = 0;
    std::int64_t totalWins = 0;       // paid in the last settlement
    std::int64_t totalBets = 0;       // on the table: the sum of the bet book
    std::int64_t PlayerAvatarId = -1; // -1 none, -2 social picture, 0 or more a built-in avatar
    std::int64_t RoundTotalWins = 0;  // winnings of the last settlement shown on the panel
    std::int32_t VirtualIndex = 0;    // kept with the record only

    CrapsPlayer3D() { Reset(); }

    // Empties the seat; RoundTotalWins and VirtualIndex keep their values.
    void Reset();
};

}  // namespace bs

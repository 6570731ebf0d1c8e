// Emptying a seat record.
#include "table/craps_player_3d.h"

namespace bs {

// Puts the fields it touches back to the values a new record starts with, identity and money
// included.
void CrapsPlayer3D::Reset() {
    money = 0;
    level = 0;
    totalWins = 0;
    totalBets = 0;
    active = false;
    ready = false;
    isbot = false;
    screenOn = true;
    PlayerAvatarId = -1;
    token.clear();
    name.clear();
    fbID.clear();
}

}  // namespace bs

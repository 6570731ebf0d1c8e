// One social-network friend of the player, as the friends list holds them.
#pragma once

#include <string>

namespace bs {

struct PlayerFriend {
    std::string friendName;
    std::string friendFacebookID;
};

}  // namespace bs

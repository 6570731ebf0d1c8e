// The backend's session token for this device's account, kept in the profile: the backend
// client sends it with every account-private request, and the game-server introduction may
// carry it as proof of the player's server id.
#pragma once

#include <string>

namespace bs {

class SessionToken {
public:
    // The profile key it is stored under.
    static constexpr const char* kKey = "sessiontoken";
    // Empty before registration, or when no profile is open.
    static std::string get();
    // Stores and flushes at once; an empty token removes it.
    static void set(const std::string& token);
};

}  // namespace bs

// The game server checks the backend's signed session tokens with the secret the servers share
// (the token code is the servers' common one, here under the game server's names).
#pragma once

#include "common/session_token.h"

namespace bs::game {
using servers::checkSessionToken;
using servers::issueSessionToken;
}  // namespace bs::game

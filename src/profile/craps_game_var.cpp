// The debug-log switch of the game-wide state.
#include "profile/craps_game_var.h"

#include "engine/log.h"

namespace bs {

void CrapsGameVar::LogString(std::string_view log) {
    if (IsLogActive) engine::DebugLog::write(log);
}

}  // namespace bs

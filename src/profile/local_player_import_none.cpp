// Builds without another app's files to read (the browser): the one-time import finds nothing.
#include "profile/craps_game_var.h"
#include "profile/local_player.h"

namespace bs {

void LocalPlayer::importPreferences(std::string_view, std::string_view) {
    CrapsGameVar::LogString("profile import: not available in this build, skipped");
}

}  // namespace bs

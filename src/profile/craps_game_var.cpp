// The debug-log switch of the game-wide state.
#include "profile/craps_game_var.h"

#include "engine/log.h"

namespace bs {

void CrapsGameVar::ResetToStartValues() {
    IsLogActive = true;
    SinglePlayerTableno = 0;
    joinedUpperLimit = 0;
    joinedRoomIndex = 0;
    ChipValue = {0, 0, 0, 0};
    ComeOut = true;
    Marker = 0;
    isBackFromMultiplayer = isBackfromTournment = isBackefromPrivateRoom = false;
    PlayerBalance = 0;
    RounsinRowcount = 0;
    GEtMaxBet = {0, 0, 0, 0};
    canShowAd = false;
    gamePlayIsOnGoing = false;
    GiftRecievedNo = 0;
    PlayerData.reset();
    // One space, filled rather than copied: GCC 12's optimiser reports a false overlap for the
    // copy of a one-character literal into a string.
    OsPLatform.assign(1, ' ');
    loaderror = false;
    ReloadOnAppPause = false;
    taskcompleteNo.clear();
    LoadingFill = Splashfill = 0;
    LoadingText = SplashText = 0;
    RealtimeLoadingPercentage = 0;
}

void CrapsGameVar::LogString(std::string_view log) {
    if (IsLogActive) engine::DebugLog::write(log);
}

}  // namespace bs

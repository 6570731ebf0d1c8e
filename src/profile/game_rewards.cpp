// Loading the live play records from the profile texts and writing them back.
#include "profile/game_rewards.h"

#include "profile/local_player.h"

namespace bs {

// Moves four play records between static memory and the profile's JSON texts. Loading resets
// everything first, so nothing from an earlier load survives. Saving before the first load would
// write default records over the stored texts.
void GameRewards::GetRewardData() {
    RewardsTaskVariable = RewardData{};
    RewardStatusEnum = RewardStatus{};
    Rewardprevious = RewardPreviousTask{};
    playerStats = PlayerStatistics{};
    RewardsTask.clear();
    RewardValues.clear();
    CompletedRewads.clear();
    ++loadCount;
    readJsonText(LocalPlayer::RewardData(), RewardsTaskVariable);
    readJsonText(LocalPlayer::RewardDataStatus(), RewardStatusEnum);
    readJsonText(LocalPlayer::RewardDataPevious(), Rewardprevious);
    readJsonText(LocalPlayer::PlayerStats(), playerStats);
}

void GameRewards::SaveRewardData() {
    LocalPlayer::RewardData(toJsonText(RewardsTaskVariable));
    LocalPlayer::RewardDataStatus(toJsonText(RewardStatusEnum));
    LocalPlayer::RewardDataPevious(toJsonText(Rewardprevious));
    LocalPlayer::PlayerStats(toJsonText(playerStats));
    // Comes last so that the saved profile includes all four texts set above.
    LocalPlayer::SaveLocalPlayer();
}

}  // namespace bs

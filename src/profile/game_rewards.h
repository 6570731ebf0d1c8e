// The achievements keeper's live play records and their load and save through the profile.
#pragma once

#include <map>
#include <string>

#include "profile/play_records.h"

namespace bs {

// One per run. Every counting Part writes into the live records below; they reach the
// profile only through SaveRewardData().
class GameRewards {
public:
    static inline GameRewards* instance = nullptr;

    static inline RewardData RewardsTaskVariable;
    static inline RewardStatus RewardStatusEnum;
    static inline RewardPreviousTask Rewardprevious;
    static inline PlayerStatistics playerStats;

    // Achievement index -> its text, rebuilt by the achievements.
    static inline std::map<int, std::string> RewardsTask;

    // Fresh records with their defaults, then each profile text read over its record.
    static void GetRewardData();
    // Each live record into its profile text, then the profile is saved.
    static void SaveRewardData();
};

}  // namespace bs

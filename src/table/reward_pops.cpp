// The achievement pop-ups of a table visit.
#include "table/reward_pops.h"

#include <algorithm>

#include "profile/game_rewards.h"

namespace bs::table {

std::vector<int> checkCompletedRewards() { return GameRewards::CheckforRewardStatus(); }

std::optional<int> nextRewardPop(const std::vector<int>& completed, const std::vector<int>& shown,
                                 int roundsSinceLastPop) {
    if (roundsSinceLastPop < kRoundsBetweenRewardPops) return std::nullopt;
    for (int id : completed)
        if (std::find(shown.begin(), shown.end(), id) == shown.end()) return id;
    return std::nullopt;
}

}  // namespace bs::table

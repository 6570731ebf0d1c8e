// The achievement pop-ups of a table visit.
#include "table/reward_pops.h"

#include <algorithm>

#include "presentation/general_fx.h"
#include "profile/game_rewards.h"

namespace bs::table {

std::vector<int> checkCompletedRewards() { return GameRewards::CheckforRewardStatus(); }

// The order of `completed` decides which id comes first. With completed {4, 7} and shown {4} it
// returns 7, and any further new ids wait for later calls.
std::optional<int> nextRewardPop(const std::vector<int>& completed, const std::vector<int>& shown,
                                 int roundsSinceLastPop) {
    if (roundsSinceLastPop < kRoundsBetweenRewardPops) return std::nullopt;
    for (int id : completed)
        if (std::find(shown.begin(), shown.end(), id) == shown.end()) return id;
    return std::nullopt;
}

// The caller counts the rounds up; this only resets the count when a pop falls due. `completed` is
// refreshed on each call, even when nothing pops.
void popCompletedReward(std::vector<int>& completed, std::vector<int>& shown, int& roundsSinceLastPop,
                        engine::GameObject* parent, const std::function<std::vector<int>()>& check) {
    completed = check ? check() : checkCompletedRewards();
    const auto fresh = nextRewardPop(completed, shown, roundsSinceLastPop);
    if (!fresh) return;
    // Booked before the GeneralFX lookup, so the achievement counts as shown even with no instance
    // to draw it.
    roundsSinceLastPop = 0;
    shown.push_back(*fresh);
    GeneralFX* fx = GeneralFX::instance;
    if (!fx) return;
    fx->PlayClip("rewards_popup_sound");
    const auto text = GameRewards::RewardsTask.find(*fresh);
    // An id without an entry in RewardsTask pops up with empty text.
    fx->ShowRewarCompletePop(parent, text == GameRewards::RewardsTask.end() ? std::string() : text->second);
}

}  // namespace bs::table

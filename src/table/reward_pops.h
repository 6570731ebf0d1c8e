// The achievement pop-ups of a table visit, shared by the offline and the multiplayer table:
// which newly completed achievement to announce at a round start, at most one every few rounds.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace bs::engine {
class GameObject;
}

namespace bs::table {

// Rounds that must start between two pops.
inline constexpr int kRoundsBetweenRewardPops = 3;

// The achievements' completion check (marks and returns the complete ones).
std::vector<int> checkCompletedRewards();

// The first completed id not yet shown in this visit, once enough rounds have started since
// the last pop; nothing otherwise.
std::optional<int> nextRewardPop(const std::vector<int>& completed, const std::vector<int>& shown,
                                 int roundsSinceLastPop);

// A round start's pop as both tables show it: `completed` takes the completed achievements (by
// `check` when set, else the achievements' own check); when one is due it is marked shown, the
// count of rounds starts again, the pop sound plays and its text pops up under `parent`.
void popCompletedReward(std::vector<int>& completed, std::vector<int>& shown, int& roundsSinceLastPop,
                        engine::GameObject* parent, const std::function<std::vector<int>()>& check);

}  // namespace bs::table

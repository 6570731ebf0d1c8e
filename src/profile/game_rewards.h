// The achievements keeper's live play records and their load and save through the profile.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

    // Achievement index -> its text and its reward, rebuilt by SetRewards().
    static inline std::map<int, std::string> RewardsTask;
    static inline std::map<int, std::int64_t> RewardValues;
    // The indices found complete by the last check.
    static inline std::vector<int> CompletedRewads;
    static constexpr int kRewardCount = 11;
    // Raised by every GetRewardData(): targets are chosen again for freshly loaded records.
    static inline std::uint64_t loadCount = 0;

    // Asks the backend for the player's own weekly rank and writes it into `rank` when it
    // arrives; set by the backend client, skipped while unset.
    static inline std::function<void()> FetchOwnRank;

    // Fresh records with their defaults, then each profile text read over its record.
    static void GetRewardData();
    // Each live record into its profile text, then the profile is saved.
    static void SaveRewardData();

    // Picks every achievement's target, text and reward; returns the texts.
    static const std::map<int, std::string>& SetRewards();
    // Marks every achievement whose test holds (and that is not collected) complete, and
    // returns their indices.
    static std::vector<int> CheckforRewardStatus();
    // basevalue grown `rewardcount` times by percentincrement % (whole-number steps); the
    // count is first lowered by one unless `dontdecrease`.
    static std::int64_t GetIncrementValue(std::int64_t basevalue, std::int64_t percentincrement,
                                          std::int64_t rewardcount, bool dontdecrease);
    // How many tables the player's level unlocks.
    static int UnlockedRooms();

    // What a bar shows of one achievement: "value/target" (empty for the ones without a bar)
    // and the fill, 0 to 1.
    struct Progress {
        std::string text;
        float fill = 0;
    };
    static Progress ProgressOf(int index);

    enum class CollectResult { Paid, AlreadyCollected, NotComplete };
    // Pays a complete achievement once: it becomes collected, the amount goes to the balance
    // and the rewards-completed count rises; then the next target is picked.
    static CollectResult Collect(int index, std::int64_t amount);

    // The ladders of thresholds.
    static const std::vector<std::int64_t>& LevelLadder();
    static const std::vector<std::int64_t>& RoundLadder();
    static const std::vector<std::int64_t>& BetLadder();
    static const std::vector<std::int64_t>& RoomLadder();
    static const std::vector<std::int64_t>& HighScoreLadder();
    static const std::vector<std::int64_t>& RankLadder();
    static const std::vector<std::int64_t>& MaxBetLadder();
    static const std::vector<std::int64_t>& GiftLadder();
    static const std::vector<std::int64_t>& RowLadder();
};

}  // namespace bs

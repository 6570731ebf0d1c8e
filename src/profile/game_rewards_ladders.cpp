// The achievements: their ladders of targets, the rule that picks the next target, texts and
// rewards, the completion check, the bars' progress and collecting.
#include <algorithm>
#include <array>
#include <string>

#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/money_text.h"

namespace bs {
namespace {

using Status = RewardStatus::Status;
using Ladder = std::vector<std::int64_t>;

// The target each achievement is measured against now (fallbacks included), and whether
// SetRewards() has chosen them since the records were loaded.
std::array<std::int64_t, GameRewards::kRewardCount> currentTargets{};
// Takes the value of loadCount when SetRewards() runs. While it is 0 or differs from loadCount,
// CheckforRewardStatus() returns an empty list instead of measuring new records against old
// targets.
std::uint64_t chosenLoad = 0;

// Gives -1 for a value that is not on the ladder. GetIncrementValue() then runs no steps, so such
// a target earns the base reward.
int positionIn(const Ladder& ladder, std::int64_t value) {
    const auto it = std::find(ladder.begin(), ladder.end(), value);
    return it == ladder.end() ? -1 : static_cast<int>(it - ladder.begin());
}

// Returns a reference into the shared status record, so assigning through it changes what the next
// check and the next collect see. The index is not checked here; callers keep it within 0 to
// kRewardCount - 1.
Status& statusOf(int index) { return GameRewards::RewardStatusEnum.task(static_cast<std::size_t>(index)); }

void publish(int index, std::string text, std::int64_t reward) {
    GameRewards::RewardsTask[index] = std::move(text);
    GameRewards::RewardValues[index] = reward;
}

// Levels, rounds, bets, high scores and max-bet rounds: the rung above the counter, once the
// last one has been dealt with.
std::int64_t climb(int index, const Ladder& ladder, std::int64_t counter, std::int64_t& stored,
                   std::int64_t fallback) {
    Status& status = statusOf(index);
    // A finished target is held until it is collected, because the counter has already reached it
    // and the search below would move on to a higher rung. A stored -1 means that no target has
    // been set.
    if (status == Status::Complete && stored != -1) return stored;
    // The lower bound is inclusive: with 25 rounds played the pair 25 and 50 matches and the
    // target becomes 50. A rung reached but not yet marked Complete is therefore passed over, so
    // CheckforRewardStatus() has to run before SetRewards() for it to be paid. Rungs can also be
    // skipped: collecting level 5 at level 12 leads straight to 20.
    for (std::size_t j = 0; j + 1 < ladder.size(); ++j)
        if (ladder[j] <= counter && counter < ladder[j + 1]) {
            stored = ladder[j + 1];
            status = Status::NotComplete;
            return stored;
        }
    // Reached when the counter is outside the ladder or at its last rung. Stored target and status
    // stay as they were, so a collected last rung remains collected.
    return fallback;
}

std::int64_t rooms() {
    const Ladder& ladder = GameRewards::RoomLadder();
    std::int64_t& stored = GameRewards::Rewardprevious.unlockcount;
    Status& status = statusOf(3);
    // A complete achievement keeps its target until it is collected.
    if (status == Status::Complete && stored != -1) return stored;
    const std::int64_t unlocked = GameRewards::UnlockedRooms();
    std::size_t n = 0;
    for (std::size_t k = 0; k + 1 < ladder.size() && k <= 3; ++k)
        if (ladder[k] <= unlocked && unlocked < ladder[k + 1]) {
            // The cap keeps 50 from becoming a target; it serves only as the upper bound of the
            // last pair. With 7 rooms unlocked n is 2 and the target 10; with 30 rooms k is 3, n
            // stays 3 and the target is 24.
            n = std::min<std::size_t>(k + 1, 3);
            break;
        }
    // Collected at the last reachable rung: it stays collected rather than paying again.
    if (status == Status::Collected && ladder[n] <= stored) return stored;
    // A collected achievement gets here only when the new rung is above the stored one: after
    // collecting 5 with 5 rooms unlocked, the target becomes 10 and counting starts again.
    stored = ladder[n];
    status = Status::NotComplete;
    return stored;
}

// A smaller rank is better, so this ladder is walked downwards. The player's current rank is not
// consulted: each collected target leads to the next rung, and an uncollected one stays. A player
// ranked 3 who collects 500 is given 250 next, which the following check can complete at once.
std::int64_t rankTarget() {
    const Ladder& ladder = GameRewards::RankLadder();
    std::int32_t& stored = GameRewards::Rewardprevious.ranktoset;
    Status& status = statusOf(5);
    if (status == Status::Complete && stored != -1) return stored;
    std::int64_t target = stored;
    if (stored == -1) {
        target = 500;
        stored = 500;
    } else if (status == Status::Collected) {
        target = 500;
        // The ladder descends, so the first rung below the stored one is the next harder target:
        // 100 leads to 50, and 1 leads to the closing 0.
        for (std::int64_t rung : ladder)
            if (rung < stored) {
                target = rung;
                break;
            }
        stored = static_cast<std::int32_t>(target);
    }
    if (stored != 0) {
        stored = static_cast<std::int32_t>(target);
        status = Status::NotComplete;
        return target;
    }
    // Only a stored 0, the end of the ladder, leads here. After rank 1 is collected the status
    // stays Collected and the target goes back to 1, so later calls take the same path and give
    // the same result.
    if (status != Status::Collected) status = Status::Complete;
    stored = 1;
    return 1;
}

std::int64_t giftTarget() {
    const Ladder& ladder = GameRewards::GiftLadder();
    std::int64_t& stored = GameRewards::Rewardprevious.giftcount;
    Status& status = statusOf(7);
    if (status == Status::Complete && stored != -1) return stored;
    const std::int64_t gifts = GameRewards::RewardsTaskVariable.GiftCount;
    std::int64_t target = 0;
    if (gifts > ladder.back()) {
        target = ladder.back();
    } else {
        // The comparison is strict, so a rung already reached is not offered again: 10 gifts give
        // the target 20, and none give 5.
        for (std::int64_t rung : ladder)
            if (rung > gifts) {
                target = rung;
                break;
            }
    }
    stored = target;
    status = Status::NotComplete;
    return target;
}

std::int64_t rowTarget() {
    const Ladder& ladder = GameRewards::RowLadder();
    std::int64_t& stored = GameRewards::Rewardprevious.playfrorounds;
    Status& status = statusOf(8);
    // A running target stays whatever the counter says, and a complete one stays until collected.
    // Only a collected or unset target goes on to the choice below.
    if (status != Status::Collected && stored != -1) return stored;
    std::int64_t target = 0;
    if (stored == -1) {
        target = 10;
    } else {
        // The next rung follows from the stored target and not from the counter, so no rung is
        // skipped: 10 leads to 30, then 60. Starting at j + 1 leaves out the leading -1.
        for (std::size_t j = 0; j + 1 < ladder.size(); ++j)
            if (ladder[j + 1] > stored) {
                target = ladder[j + 1];
                break;
            }
    }
    stored = target;
    status = Status::NotComplete;
    // Each new target starts its own row, so the 10 rounds that earned the first reward do not
    // count towards the 30 of the next.
    GameRewards::RewardsTaskVariable.RoundRowcount = 0;
    return target;
}

// Compares the live counters with currentTargets, so the answer means something only after
// SetRewards() has filled that array. Achievements 9 and 10 depend on flags alone and ignore their
// target.
bool holds(int index) {
    const RewardData& d = GameRewards::RewardsTaskVariable;
    const std::int64_t x = currentTargets[static_cast<std::size_t>(index)];
    switch (index) {
    case 0: return LocalPlayer::level() >= x;
    case 1: return d.RoundCount >= x;
    case 2: return d.Bet >= x;
    case 3: return GameRewards::UnlockedRooms() >= x;
    case 4: return d.ScoreHighCount >= x;
    // The comparison is reversed because lower ranks are better. Rank 0 counts as having no rank;
    // without that test it would meet every target.
    case 5: return d.rank != 0 && d.rank <= x;
    case 6: return d.MaxBetCount >= x;
    case 7: return d.GiftCount >= x;
    case 8: return d.RoundRowcount >= x;
    case 9: return d.Tab1 && d.Tab2 && d.Tab3;
    case 10: return d.Privateroom;
    default: return false;
    }
}

std::string pair(std::int64_t value, std::int64_t target) { return std::to_string(value) + "/" + std::to_string(target); }

float fillOf(std::int64_t value, std::int64_t target) {
    // Avoids dividing by zero; a target of 0 or less shows a full bar.
    if (target <= 0) return 1;
    return std::min(static_cast<float>(value) / static_cast<float>(target), 1.0f);
}

}  // namespace

// Rungs have to ascend for climb() to find the pair around the counter. A rung's position also
// sets its reward, so inserting one raises the rewards of those above it.
const Ladder& GameRewards::LevelLadder() {
    static const Ladder l{1, 5, 10, 20, 30, 40, 50, 75, 100, 150, 200, 250, 300, 400, 500, 1000};
    return l;
}
// The leading 0 gives a new player's counter a pair to fall into, which makes 25 the first target.
const Ladder& GameRewards::RoundLadder() {
    static const Ladder l{0, 25, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 15000, 20000};
    return l;
}
const Ladder& GameRewards::BetLadder() {
    static const Ladder l{0,         1000000,    10000000,    50000000,     100000000,   200000000,
                          500000000, 1000000000, 10000000000, 100000000000, 500000000000};
    return l;
}
const Ladder& GameRewards::RoomLadder() {
    static const Ladder l{0, 5, 10, 24, 50};
    return l;
}
const Ladder& GameRewards::HighScoreLadder() {
    static const Ladder l{0, 50, 100, 500, 1000, 2000, 5000};
    return l;
}
// Descends, unlike the other ladders. The closing 0 is an end mark for rankTarget() and never
// becomes a target.
const Ladder& GameRewards::RankLadder() {
    static const Ladder l{500, 250, 100, 50, 25, 10, 5, 3, 2, 1, 0};
    return l;
}
const Ladder& GameRewards::MaxBetLadder() {
    static const Ladder l{0, 10, 20, 40, 70, 100, 200, 500, 1000, 2000, 5000};
    return l;
}
// Has no starting rung, so the first target is at position 0. SetRewards() therefore passes true
// for dontdecrease: 5 gifts earn 20000, 10 gifts 30000.
const Ladder& GameRewards::GiftLadder() {
    static const Ladder l{5, 10, 20, 50, 100, 500};
    return l;
}
const Ladder& GameRewards::RowLadder() {
    static const Ladder l{-1, 10, 30, 60, 100, 200, 500};
    return l;
}

std::int64_t GameRewards::GetIncrementValue(std::int64_t basevalue, std::int64_t percentincrement,
                                            std::int64_t rewardcount, bool dontdecrease) {
    // On ladders with a starting rung the first real target is at position 1; taking one off gives
    // it the plain base reward.
    if (!dontdecrease) --rewardcount;
    // The increase compounds, and each step drops fractions. For 100 rounds the position is 3, so
    // two steps of 20 percent turn 5000 into 6000 and then 7200. A count of zero or less leaves
    // the base unchanged.
    for (std::int64_t i = 0; i < rewardcount; ++i) basevalue += basevalue * percentincrement / 100;
    return basevalue;
}

int GameRewards::UnlockedRooms() {
    const std::int64_t level = LocalPlayer::level();
    return static_cast<int>(std::count_if(CrapsGameVar::TableLockArray.begin(), CrapsGameVar::TableLockArray.end(),
                                          [level](int lock) { return lock <= level; }));
}

// Chooses each target first and then derives its text and reward from it. The choice may also
// write the stored target and the status, so this is more than a refresh of texts.
const std::map<int, std::string>& GameRewards::SetRewards() {
    RewardData& d = RewardsTaskVariable;
    RewardPreviousTask& p = Rewardprevious;
    auto& t = currentTargets;

    t[0] = climb(0, LevelLadder(), LocalPlayer::level(), p.LevelToset, 1);
    publish(0, "Reach level " + std::to_string(t[0]), GetIncrementValue(10000, 100, positionIn(LevelLadder(), t[0]), false));

    t[1] = climb(1, RoundLadder(), d.RoundCount, p.playGamesnum, 25);
    publish(1, "Play for " + std::to_string(t[1]) + " rounds",
            GetIncrementValue(5000, 20, positionIn(RoundLadder(), t[1]), false));

    t[2] = climb(2, BetLadder(), d.Bet, p.Betamount, 1000000);
    publish(2, "Bet " + ToKMB(t[2]) + " on table(Tournament and Multiplayer only).",
            GetIncrementValue(50000, 20, positionIn(BetLadder(), t[2]), false));

    t[3] = rooms();
    publish(3, "Unlock " + std::to_string(t[3]) + " rooms.",
            GetIncrementValue(100000, 20, std::max(positionIn(RoomLadder(), t[3]), 0), false));

    t[4] = climb(4, HighScoreLadder(), d.ScoreHighCount, p.scorehigh, 0);
    publish(4, "Get highest score on table in " + std::to_string(t[4]) + "rounds.",
            GetIncrementValue(10000, 30, positionIn(HighScoreLadder(), t[4]), false));

    t[5] = rankTarget();
    publish(5, "Rank " + std::to_string(t[5]) + " on  weekly leaderboard.",
            GetIncrementValue(20000, 50, positionIn(RankLadder(), t[5]), true));

    t[6] = climb(6, MaxBetLadder(), d.MaxBetCount, p.maxbetround, 10);
    publish(6, "Max bet for " + std::to_string(t[6]) + " rounds.",
            GetIncrementValue(20000, 50, positionIn(MaxBetLadder(), t[6]), false));

    t[7] = giftTarget();
    publish(7, "Send/Ask for " + std::to_string(t[7]) + " gifts.",
            GetIncrementValue(20000, 50, positionIn(GiftLadder(), t[7]), true));

    t[8] = rowTarget();
    publish(8, "Play for " + std::to_string(t[8]) + " rounds on single table in a row.",
            GetIncrementValue(10000, 100, positionIn(RowLadder(), t[8]), true));

    // Marks the targets as chosen for the records now in memory, which lets CheckforRewardStatus()
    // measure them.
    chosenLoad = GameRewards::loadCount;
    // The last two have one fixed target and no ladder. Their status is not reset here, so once
    // collected they stay collected.
    t[9] = 3;
    publish(9, "Play on all tournament tables.", 50000);
    t[10] = 1;
    publish(10, "Create private room and play.", 100000);
    return RewardsTask;
}

std::vector<int> GameRewards::CheckforRewardStatus() {
    CompletedRewads.clear();
    // Nothing is measured before targets have been chosen for the records in memory.
    if (chosenLoad != loadCount || chosenLoad == 0) return CompletedRewads;
    // The list is rebuilt on every call and includes achievements completed earlier and still
    // waiting. One whose condition no longer holds, such as a rank that has since slipped, keeps
    // its Complete status but is left out of the list.
    for (const auto& [index, text] : RewardsTask) {
        if (index < 0 || index >= kRewardCount) continue;
        Status& status = statusOf(index);
        if (status != Status::Collected && holds(index)) {
            status = Status::Complete;
            CompletedRewads.push_back(index);
        }
    }
    // Runs after the measuring, so a rank it brings in counts from a later check. The hook may be
    // unset, and it is not called without a server id.
    if (FetchOwnRank && !LocalPlayer::serverID().empty()) FetchOwnRank();
    return CompletedRewads;
}

GameRewards::Progress GameRewards::ProgressOf(int index) {
    const RewardData& d = RewardsTaskVariable;
    // The clamp only keeps the array access in bounds. The switch uses the index as given, so an
    // unknown one ends in "nobar", as do 5 and 10.
    const std::int64_t x = currentTargets[static_cast<std::size_t>(std::clamp(index, 0, kRewardCount - 1))];
    switch (index) {
    case 0: return {pair(LocalPlayer::level(), x), fillOf(LocalPlayer::level(), x)};
    case 1: return {pair(d.RoundCount, x), fillOf(d.RoundCount, x)};
    case 2: return {ToKMB(d.Bet) + "/" + ToKMB(x), fillOf(d.Bet, x)};
    case 3: return {pair(UnlockedRooms(), x), fillOf(UnlockedRooms(), x)};
    case 4: return {pair(d.ScoreHighCount, x), fillOf(d.ScoreHighCount, x)};
    case 6: return {pair(d.MaxBetCount, x), fillOf(d.MaxBetCount, x)};
    case 7: return {pair(d.GiftCount, x), fillOf(d.GiftCount, x)};
    case 8: return {pair(d.RoundRowcount, x), fillOf(d.RoundRowcount, x)};
    case 9: {
        const int set = int{d.Tab1} + int{d.Tab2} + int{d.Tab3};
        return {std::to_string(set) + "/3", fillOf(set, 3)};
    }
    default: return {"nobar", 0};
    }
}

GameRewards::CollectResult GameRewards::Collect(int index, std::int64_t amount) {
    if (index < 0 || index >= kRewardCount) return CollectResult::NotComplete;
    Status& status = statusOf(index);
    if (status == Status::Collected) return CollectResult::AlreadyCollected;
    if (status == Status::NotComplete) return CollectResult::NotComplete;
    // Has to change before SetRewards(), which would otherwise see a complete target and keep it.
    // It also makes a second call return AlreadyCollected without paying.
    status = Status::Collected;
    LocalPlayer::balance(LocalPlayer::balance() + amount);
    playerStats.RewardNo += 1;
    SetRewards();
    return CollectResult::Paid;
}

}  // namespace bs

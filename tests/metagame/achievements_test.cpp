// The eleven achievements: the first targets, each ladder crossing its thresholds, paying once,
// the bars of the rewards tab, and which completed one a table announces.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "home/daily_task_panel.h"
#include "metagame/metagame_fixture.h"
#include "table/reward_pops.h"

namespace bs::uitest {
namespace {

using Status = RewardStatus::Status;

// The tests walk achievements round their cycle in the static GameRewards state: SetRewards writes
// the task texts and rewards, CheckforRewardStatus marks reached targets Complete and returns
// their indexes, and Collect pays a complete one and moves it to its next rung. The order counts,
// since Collect refuses an achievement that no check has marked. Indexes run from 0 while the
// status fields are numbered from 1, so index 3 is task4 and index 8 is task9. The last two tests
// cover the bars on the home screen and the choice of what a table announces.
Status status(int index) { return GameRewards::RewardStatusEnum.task(static_cast<std::size_t>(index)); }

// The percentage compounds. 5000 at 20 percent goes to 6000, 7200 and 8640: with true all three
// steps are taken, with false one fewer, which gives 7200. A count of 0 or -1 leaves the base
// amount as it is.
TEST(AchievementRewards, GrowByTheirPercentInWholeSteps) {
    EXPECT_EQ(GameRewards::GetIncrementValue(5000, 20, 3, false), 7200);
    EXPECT_EQ(GameRewards::GetIncrementValue(5000, 20, 3, true), 8640);
    EXPECT_EQ(GameRewards::GetIncrementValue(10000, 100, 0, false), 10000);
    EXPECT_EQ(GameRewards::GetIncrementValue(10000, 100, -1, true), 10000);
}

// Texts are compared to the letter, including the double space in the rank task and the joined
// "50rounds", so a change of wording has to be made here as well.
TEST_F(MetagameTest, ANewProfileGetsTheFirstRungOfEveryLadder) {
    GameRewards::SetRewards();
    const struct {
        int index;
        const char* text;
        std::int64_t reward;
    } cases[] = {
        {0, "Reach level 5", 10000},
        {1, "Play for 25 rounds", 5000},
        {2, "Bet 1M on table(Tournament and Multiplayer only).", 50000},
        {3, "Unlock 5 rooms.", 100000},
        {4, "Get highest score on table in 50rounds.", 10000},
        {5, "Rank 500 on  weekly leaderboard.", 20000},
        {6, "Max bet for 10 rounds.", 20000},
        {7, "Send/Ask for 5 gifts.", 20000},
        {8, "Play for 10 rounds on single table in a row.", 20000},
        {9, "Play on all tournament tables.", 50000},
        {10, "Create private room and play.", 100000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameRewards::RewardsTask.at(c.index), c.text) << c.index;
        EXPECT_EQ(GameRewards::RewardValues.at(c.index), c.reward) << c.index;
    }
    // A fresh profile must not have anything ready to collect, even after the targets are set.
    EXPECT_TRUE(GameRewards::CheckforRewardStatus().empty());
}

// Each ladder: short of the target nothing completes; at it the achievement completes, is paid
// once, and moves on to the next rung.
TEST_F(MetagameTest, EachLadderCompletesAtItsThresholdAndPaysOnce) {
    // A reference to the live static record: whatever the rows write through it is what the next
    // check reads.
    RewardData& d = GameRewards::RewardsTaskVariable;
    // In the counting rows, almost stops one short, such as 24 of 25 rounds, while reach may
    // overshoot, such as 30. Rank works the other way round: a smaller number is better, so 480
    // satisfies 500, and 0 means no rank and satisfies nothing. Rooms follow the level, 8 being
    // too low for five rooms and 10 enough. The last two rows have no further rung, so their text
    // and reward stay the same after payment.
    const struct {
        int index;
        void (*almost)(RewardData&);
        void (*reach)(RewardData&);
        std::int64_t paid;
        const char* nextText;
        std::int64_t nextReward;
    } cases[] = {
        {0, [](RewardData&) { LocalPlayer::level(4); }, [](RewardData&) { LocalPlayer::level(7); }, 10000,
         "Reach level 10", 20000},
        {1, [](RewardData& r) { r.RoundCount = 24; }, [](RewardData& r) { r.RoundCount = 30; }, 5000,
         "Play for 50 rounds", 6000},
        {2, [](RewardData& r) { r.Bet = 999999; }, [](RewardData& r) { r.Bet = 1000000; }, 50000,
         "Bet 10M on table(Tournament and Multiplayer only).", 60000},
        {3, [](RewardData&) { LocalPlayer::level(8); }, [](RewardData&) { LocalPlayer::level(10); }, 100000,
         "Unlock 10 rooms.", 120000},
        {4, [](RewardData& r) { r.ScoreHighCount = 49; }, [](RewardData& r) { r.ScoreHighCount = 50; }, 10000,
         "Get highest score on table in 100rounds.", 13000},
        {5, [](RewardData& r) { r.rank = 0; }, [](RewardData& r) { r.rank = 480; }, 20000,
         "Rank 250 on  weekly leaderboard.", 30000},
        {6, [](RewardData& r) { r.MaxBetCount = 9; }, [](RewardData& r) { r.MaxBetCount = 10; }, 20000,
         "Max bet for 20 rounds.", 30000},
        {7, [](RewardData& r) { r.GiftCount = 4; }, [](RewardData& r) { r.GiftCount = 5; }, 20000,
         "Send/Ask for 10 gifts.", 30000},
        {8, [](RewardData& r) { r.RoundRowcount = 9; }, [](RewardData& r) { r.RoundRowcount = 10; }, 20000,
         "Play for 30 rounds on single table in a row.", 40000},
        {9, [](RewardData& r) { r.Tab1 = r.Tab2 = true; }, [](RewardData& r) { r.Tab3 = true; }, 50000,
         "Play on all tournament tables.", 50000},
        {10, [](RewardData&) {}, [](RewardData& r) { r.Privateroom = true; }, 100000,
         "Create private room and play.", 100000},
    };
    for (const auto& c : cases) {
        GameRewards::GetRewardData();
        // Rows 0 and 3 raise the level to 7 and 10, so each row goes back to 1 before its targets
        // are set.
        LocalPlayer::level(1);
        GameRewards::SetRewards();
        c.almost(d);
        // Run again after the near miss, because the targets can depend on the level just set.
        // Nothing at all may be complete then, not only the row's own achievement.
        GameRewards::SetRewards();
        EXPECT_TRUE(GameRewards::CheckforRewardStatus().empty()) << c.index;
        // A collection tried too early has to be turned down, with the right amount given.
        EXPECT_EQ(GameRewards::Collect(c.index, c.paid), GameRewards::CollectResult::NotComplete) << c.index;

        c.reach(d);
        const std::vector<int> done = GameRewards::CheckforRewardStatus();
        // Searched for rather than compared with the whole list, because one change can complete
        // several: level 10, for instance, is also a rung of the level ladder.
        EXPECT_NE(std::find(done.begin(), done.end(), c.index), done.end()) << c.index;
        ASSERT_EQ(status(c.index), Status::Complete) << c.index;
        // A restart of the home screen keeps a complete achievement's target.
        GameRewards::SetRewards();
        ASSERT_EQ(status(c.index), Status::Complete) << c.index;

        // Taken afresh in each row, since the rows before it have already paid into the same
        // balance and count.
        const std::int64_t before = LocalPlayer::balance();
        const std::int32_t rewardsBefore = GameRewards::playerStats.RewardNo;
        EXPECT_EQ(GameRewards::Collect(c.index, c.paid), GameRewards::CollectResult::Paid) << c.index;
        // Only "not paid" is required, because the reason differs: a ladder that moved on is not
        // complete yet, while one at its end is already collected. The balance below is read after
        // both calls, so a second payment would show.
        EXPECT_NE(GameRewards::Collect(c.index, c.paid), GameRewards::CollectResult::Paid) << c.index;
        EXPECT_EQ(LocalPlayer::balance(), before + c.paid) << c.index;
        EXPECT_EQ(GameRewards::playerStats.RewardNo, rewardsBefore + 1) << c.index;
        EXPECT_EQ(GameRewards::RewardsTask.at(c.index), c.nextText) << c.index;
        EXPECT_EQ(GameRewards::RewardValues.at(c.index), c.nextReward) << c.index;
        if (c.index == 8) {
            EXPECT_EQ(d.RoundRowcount, 0);  // the run starts over for the next rung
        }
    }
}

TEST_F(MetagameTest, TheEndsOfTheLadders) {
    RewardData& d = GameRewards::RewardsTaskVariable;
    // Rank: 0 is never complete; the last rung 1 stays collected.
    GameRewards::Rewardprevious.ranktoset = 1;
    GameRewards::SetRewards();
    d.rank = 1;
    // Here the whole list is compared: rank 1 completes the rank achievement and nothing else.
    EXPECT_EQ(GameRewards::CheckforRewardStatus(), std::vector<int>{5});
    EXPECT_EQ(GameRewards::Collect(5, GameRewards::RewardValues.at(5)), GameRewards::CollectResult::Paid);
    EXPECT_EQ(GameRewards::RewardsTask.at(5), "Rank 1 on  weekly leaderboard.");
    EXPECT_EQ(status(5), Status::Collected);
    EXPECT_EQ(GameRewards::Collect(5, 1), GameRewards::CollectResult::AlreadyCollected);

    // More than 500 gifts: target 500 every time, complete again after each collection.
    d.GiftCount = 600;
    GameRewards::SetRewards();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(GameRewards::RewardsTask.at(7), "Send/Ask for 500 gifts.");
        // Needed in each pass: the collection before it took the achievement out of Complete, and
        // only a new check can put it back.
        GameRewards::CheckforRewardStatus();
        EXPECT_EQ(GameRewards::Collect(7, 1), GameRewards::CollectResult::Paid);
    }

    // Rounds in a row after 500: target 0, complete at once.
    GameRewards::Rewardprevious.playfrorounds = 500;
    GameRewards::RewardStatusEnum.task9 = Status::Collected;
    GameRewards::SetRewards();
    EXPECT_EQ(GameRewards::RewardsTask.at(8), "Play for 0 rounds on single table in a row.");
    const auto done = GameRewards::CheckforRewardStatus();
    EXPECT_NE(std::find(done.begin(), done.end(), 8), done.end());

    // Rooms: collected at the last rung that a level can reach, it stays collected.
    LocalPlayer::level(300);
    GameRewards::Rewardprevious.unlockcount = 24;
    GameRewards::RewardStatusEnum.task4 = Status::Collected;
    GameRewards::SetRewards();
    EXPECT_EQ(status(3), Status::Collected);
    const auto later = GameRewards::CheckforRewardStatus();
    EXPECT_EQ(std::find(later.begin(), later.end(), 3), later.end());
}

TEST_F(MetagameTest, TheRewardsTabShowsTheBarsAndPaysADoublePressOnce) {
    startHome();
    // Raised after the start, when the first target of 5 is already set; the bar can then stand
    // full at 5/5 and be collected.
    LocalPlayer::level(5);  // a level-up at a table
    ASSERT_TRUE(runner->press("rewards"));
    ASSERT_TRUE(runner->press("achievementstab"));
    auto* rewards = home().RewardsPanel;
    std::vector<RewardBar*> bars = rewards->bars();
    // Stops the test before the fixed indexes below are used on a shorter list.
    ASSERT_EQ(bars.size(), 11u);
    EXPECT_EQ(bars[0]->taskText->text, "Reach level 5");
    EXPECT_EQ(bars[0]->rewardText->text, "$10000");
    EXPECT_EQ(bars[0]->progressText->text, "5/5");
    EXPECT_FLOAT_EQ(bars[0]->fill->fillAmount, 1.0f);
    // Large targets are shortened on the bar: 1000000 reads as 1M.
    EXPECT_EQ(bars[2]->progressText->text, "0/1M");
    // Rank and the private room have no running count to fill a bar with, so theirs is hidden. The
    // tournament tables do count, 0 of 3.
    EXPECT_FALSE(bars[5]->progressBar->activeSelf());
    EXPECT_FALSE(bars[10]->progressBar->activeSelf());
    EXPECT_EQ(bars[9]->progressText->text, "0/3");

    const std::int64_t before = LocalPlayer::balance();
    ASSERT_TRUE(runner->press("rewardcollect0"));
    // By this second press the ladder has moved on to level 10 and the player is at 5, so the
    // answer is the "not yet complete" toast and the balance has grown by 10000 only once.
    runner->press("rewardcollect0");
    EXPECT_EQ(LocalPlayer::balance(), before + 10000);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"You have recieved $10000 chips", "This task is not yet complete"}));
    // The bars are asked for again here, so the check does not lean on pointers taken before the
    // collection redrew the tab.
    EXPECT_EQ(rewards->bars()[0]->taskText->text, "Reach level 10");
    EXPECT_EQ(runner->text("Balance"), "$" + std::to_string(before + 10000));
    // The collection reaches the file together with the chips: a restart cannot pay it again.
    EXPECT_EQ(storedText("_balance"), std::to_string(before + 10000));
    // The new target and the count of collected rewards must both be in storage; with only the
    // balance saved, a restart would find the old target of 5 met again.
    EXPECT_NE(storedText("_rewardprevious").find("\"LevelToset\":10"), std::string::npos) << storedText("_rewardprevious");
    EXPECT_NE(storedText("_playerstats").find("\"RewardNo\":1"), std::string::npos);
}

// The choice is the first completed achievement not yet shown, once at least three rounds have
// passed. With 3 and 5 completed and 3 shown, four rounds give 5 but two rounds give nothing. When
// everything has been shown, or nothing is completed, waiting longer makes no difference.
TEST(RewardPops, OneNewAchievementEveryThreeRounds) {
    const struct {
        std::vector<int> completed, shown;
        int rounds;
        std::optional<int> pop;
    } cases[] = {
        {{3, 5}, {}, 3, 3}, {{3, 5}, {3}, 4, 5}, {{3, 5}, {3}, 2, std::nullopt},
        {{3, 5}, {3, 5}, 9, std::nullopt}, {{}, {}, 3, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(table::nextRewardPop(c.completed, c.shown, c.rounds), c.pop);
}

}  // namespace
}  // namespace bs::uitest

// The day's four tasks: the day change, the rewards, the previous-day rule of the fourth slot,
// completion from what the tables raise, and collecting by hand exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/daily_task_panel.h"
#include "home/daily_tasks.h"
#include "metagame/metagame_fixture.h"
#include "profile/craps_game_var.h"

namespace bs::uitest {
namespace {

// Drives the daily tasks through LocalPlayer's shared fields: a test writes a flag, an amount or a
// task number, lets a day check, a panel button or a frame run, and reads the same fields back.
// startHome() deals the day's tasks when the stored date is behind the clock, so a test that needs
// a certain task sets it after that call, or the deal would replace it. The pinned clock starts at
// 14:30, which puts midnight 34200 seconds on. Profile fields, buttons and daily_tasks count slots
// from 1, the panel's slots array and onCollectButton from 0.
TEST_F(MetagameTest, AFirstRunDealsTodaysTasks) {
    ASSERT_LT(LocalPlayer::DailyTasktime(), now.date());  // the default lies a day back
    startHome();
    EXPECT_EQ(LocalPlayer::DailyTasktime(), now.date());
    EXPECT_EQ(LocalPlayer::Activetask4(), 9);
    EXPECT_EQ(LocalPlayer::DailyTaskReward4Value(), 1000);
    EXPECT_EQ(LocalPlayer::DailyTaskReward3Value(), 3000);
    const std::int64_t slot2 = LocalPlayer::DailyTaskReward2Value();
    EXPECT_TRUE(slot2 >= 1500 && slot2 <= 3500 && slot2 % 500 == 0) << slot2;
    EXPECT_TRUE(LocalPlayer::Activetask1() == 0 || LocalPlayer::Activetask1() == 1);
    if (LocalPlayer::Activetask1() == 0) {
        EXPECT_EQ(LocalPlayer::DailyTaskReward1Value(), 5200);
    }
    // The slots draw from separate ranges: 0 to 1, 2 to 4, 5 to 8, and 9 to 17 for slot 4.
    EXPECT_GE(LocalPlayer::Activetask2(), 2);
    EXPECT_LE(LocalPlayer::Activetask2(), 4);
    EXPECT_GE(LocalPlayer::Activetask3(), 5);
    EXPECT_LE(LocalPlayer::Activetask3(), 8);

    ASSERT_TRUE(runner->press("rewards"));
    auto* panel = runner->find("DailyTaskPanel")->get<HomeSceneDailyTask>();
    EXPECT_EQ(panel->slots[3].task->text, "Bet 100K chips on table");
    EXPECT_EQ(panel->slots[3].reward->text, "$1000");
    EXPECT_EQ(panel->slots[2].reward->text, "$3000");
    // Countdown to the next midnight: the fixture's clock stands at 14:30.
    EXPECT_EQ(runner->text("DailyTaskTimeleftHR"), "09");
    EXPECT_EQ(runner->text("DailyTaskTimeleftMIN"), "30");
    EXPECT_EQ(runner->text("DailyTaskTimeleftSEC"), "00");
}

// newDay() is called directly, so the deal is tested without the clock. A finished task moves on
// by one, an unfinished one is dealt again, and a number outside 9 to 17 starts over at 9.
TEST_F(MetagameTest, TheFourthSlotFollowsThePreviousDay) {
    const struct {
        int previous;
        bool completed;
        int next;
    } cases[] = {{17, true, 9}, {17, false, 17}, {9, true, 10}, {12, false, 12}, {5, true, 9}, {30, false, 9}};
    for (const auto& c : cases) {
        LocalPlayer::PreviousTask4Number(c.previous);
        LocalPlayer::PreviousTask4Complete(c.completed);
        daily_tasks::newDay();
        EXPECT_EQ(LocalPlayer::Activetask4(), c.next) << c.previous << " " << c.completed;
        EXPECT_EQ(LocalPlayer::PreviousTask4Number(), c.next);
        if (c.previous >= 9 && c.previous <= 17) {
            EXPECT_FALSE(LocalPlayer::PreviousTask4Complete());
        }
    }
    // The rewards of slot 4, task by task.
    const std::int64_t rewards[] = {1000, 2000, 10000, 20000, 10000, 50000, 100000, 40000, 80000};
    for (int task = 9; task <= 17; ++task) {
        LocalPlayer::PreviousTask4Number(task);
        // Left unfinished, the task is dealt again, so the loop picks the task it prices: 15 stays
        // 15 and is worth rewards[6], 100000.
        LocalPlayer::PreviousTask4Complete(false);
        daily_tasks::newDay();
        EXPECT_EQ(LocalPlayer::DailyTaskReward4Value(), rewards[task - 9]) << task;
    }
}

TEST_F(MetagameTest, TheDayChangesAtTheNextMidnightAndClearsTheDay) {
    startHome();
    LocalPlayer::Dailywinamount(600000);
    LocalPlayer::DailyRoundtask(true);
    LocalPlayer::Activetask4(11);
    // Both numbers are set because the next deal goes by the previous one, not by the active one.
    // Task 11 asks for 500K won, which the 600000 above exceeds.
    LocalPlayer::PreviousTask4Number(11);
    EXPECT_FALSE(daily_tasks::dayCheck());  // same day: only the completion check
    EXPECT_TRUE(LocalPlayer::Task4Completed());
    EXPECT_TRUE(LocalPlayer::Task2Completed());
    // Finishing slot 4 is noted here too; without it the deal after midnight would repeat 11
    // instead of giving 12.
    EXPECT_TRUE(LocalPlayer::PreviousTask4Complete());

    wallClockAt(9 * 3600 + 30 * 60 - 1);  // 23:59:59
    EXPECT_FALSE(daily_tasks::dayCheck());
    wallClockAt(9 * 3600 + 30 * 60 + 1);  // 00:00:01 next day
    EXPECT_TRUE(daily_tasks::dayCheck());
    EXPECT_EQ(LocalPlayer::DailyTasktime(), now.addDays(1).date());
    EXPECT_EQ(LocalPlayer::Dailywinamount(), 0);
    EXPECT_FALSE(LocalPlayer::DailyRoundtask());
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_FALSE(daily_tasks::completed(slot));
        EXPECT_FALSE(daily_tasks::collected(slot));
    }
    EXPECT_EQ(LocalPlayer::Activetask4(), 12);  // task 11 was done yesterday
}

TEST_F(MetagameTest, CompletionAndProgressFollowTheTablesFlagsAndAmounts) {
    startHome();
    // The task decides which amount counts: 9, 13 and 15 read the bets, 11, 12 and 17 the
    // winnings. The fill is amount over goal, capped at 1: 250000 of 500000 gives 0.5, while 2M of
    // 1M fills the bar and still shows as 2M.
    const struct {
        int task;
        std::int64_t bet, won;
        const char* text;
        float fill;
        bool completed;
    } cases[] = {
        {11, 0, 250000, "250K / 500K", 0.5f, false},   {9, 100000, 0, "100K / 100K", 1.0f, true},
        {13, 400000, 0, "400K / 1M", 0.4f, false},     {12, 0, 2000000, "2M / 1M", 1.0f, true},
        {17, 0, 1000000, "1M / 4M", 0.25f, false},     {15, 10000000, 0, "10M / 10M", 1.0f, true},
    };
    for (const auto& c : cases) {
        // Cleared for each row, or the completion of task 9 would still stand when task 13 is
        // expected to be unfinished.
        LocalPlayer::Task4Completed(false);
        LocalPlayer::Activetask4(c.task);
        LocalPlayer::Dailybetamount(c.bet);
        LocalPlayer::Dailywinamount(c.won);
        const auto progress = daily_tasks::slot4Progress();
        ASSERT_TRUE(progress) << c.task;
        EXPECT_EQ(progress->text, c.text) << c.task;
        EXPECT_FLOAT_EQ(progress->fill, c.fill) << c.task;
        daily_tasks::checkForTaskComplete();
        EXPECT_EQ(LocalPlayer::Task4Completed(), c.completed) << c.task;
    }
    // The completed count leaves slot 3 out.
    LocalPlayer::Task1Completed(true);
    LocalPlayer::Task2Completed(true);
    LocalPlayer::Task3Completed(true);
    LocalPlayer::Task4Completed(true);
    daily_tasks::updateRewardBlink();
    EXPECT_EQ(CrapsGameVar::taskcompleteNo, "3");
    // Catalogue texts are unique, so a task is found again by its text.
    for (int task = 0; task < daily_tasks::kTaskCount; ++task)
        EXPECT_EQ(daily_tasks::taskNumber(daily_tasks::taskText(task)), task);
}

TEST_F(MetagameTest, ACompletedTaskIsCollectedOnceAndTheMarkIsSavedWithTheChips) {
    startHome();
    LocalPlayer::Activetask2(3);
    // Set after the deal, and outside its 1500 to 3500, so the payment can only have come from the
    // stored field.
    LocalPlayer::DailyTaskReward2Value(7500);
    LocalPlayer::DailyRoundtask(true);  // a Big 6 won at a table
    home().DailytaskCheckAndSet();
    ASSERT_TRUE(runner->press("rewards"));

    // Slot 1 is not done: nothing is paid.
    const std::int64_t before = LocalPlayer::balance();
    ASSERT_TRUE(runner->press("collect1"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Task is not yet completed"});
    runner->advance(2.1);

    ASSERT_TRUE(runner->press("collect2"));
    EXPECT_FALSE(runner->press("collect2"));  // the button has gone
    home().DailyTaskPanel->onCollectButton(1);  // and a press that reaches it anyway
    EXPECT_EQ(LocalPlayer::balance(), before + 7500);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"You have recieved $7500Chips", "Task is not yet completed"}));
    EXPECT_TRUE(home().DailyTaskPanel->slots[1].collectedMark->activeInHierarchy());
    // Mark and balance must reach the store together: the mark alone would lose the chips on a
    // restart, the balance alone would let them be collected again.
    EXPECT_EQ(storedText("_collectedtask2"), "True");
    EXPECT_EQ(storedText("_balance"), std::to_string(before + 7500));
    EXPECT_EQ(runner->text("Balance"), "$" + std::to_string(before + 7500));
}

TEST_F(MetagameTest, YesterdaysTaskIsNotPaidAfterMidnight) {
    startHome();
    LocalPlayer::Dailyunlocktask(true);
    home().DailytaskCheckAndSet();
    ASSERT_TRUE(LocalPlayer::Task1Completed());
    ASSERT_TRUE(runner->press("rewards"));
    const std::int64_t before = LocalPlayer::balance();

    // The panel stays open over midnight; the press comes first.
    wallClockAt(9 * 3600 + 30 * 60 + 5);
    // No frame runs between the clock change and this call, so the countdown cannot deal the new
    // day first. The collect has to check the day itself before it looks at the completion.
    home().DailyTaskPanel->onCollectButton(0);
    EXPECT_EQ(LocalPlayer::balance(), before);
    EXPECT_EQ(toasts(), std::vector<std::string>{"Task is not yet completed"});
    EXPECT_EQ(LocalPlayer::DailyTasktime(), now.addDays(1).date());
    EXPECT_FALSE(LocalPlayer::Task1Completed());
}

TEST_F(MetagameTest, TheCountdownReachingZeroDealsTheNextDay) {
    startHome();
    ASSERT_TRUE(runner->press("rewards"));
    const int oldTask4 = LocalPlayer::Activetask4();
    LocalPlayer::PreviousTask4Complete(true);
    wallClockAt(9 * 3600 + 30 * 60 + 1);
    runner->step(2);
    EXPECT_EQ(LocalPlayer::DailyTasktime(), now.addDays(1).date());
    // The first deal gave 9, so this is 10.
    EXPECT_EQ(LocalPlayer::Activetask4(), oldTask4 + 1);
    EXPECT_EQ(runner->text("DailyTaskTimeleftHR"), "23");
}

}  // namespace
}  // namespace bs::uitest

// The day's four tasks, kept in the profile.
#include "home/daily_tasks.h"

#include <algorithm>
#include <array>

#include "engine/random.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/money_text.h"

namespace bs::daily_tasks {
namespace {

// Draws one task per slot when the day turns, marks tasks whose rule is met and pays their
// rewards. dayCheck drives this: it either stamps the date and deals a new set, or looks for
// completed tasks and then refreshes the completed count. Almost all state sits in LocalPlayer, so
// each call reads the current values and nothing is cached here. collect turns an overdue day
// first, then pays into the balance. A task's number is its position in this table, so reordering
// the texts would change what the stored numbers mean.
const std::array<std::string, kTaskCount> kTexts{
    "Reach new level",         "Unlock new room",          "Win a Field bet",
    "Win Big 6 or 8",          "Win Dont pass bet",        "Win Lay on table",
    "Win Buy on table",        "Win any craps on table",   "Win any HardWay bet on table",
    "Bet 100K chips on table", "Win 100K Chips on table",  "Win 500K chips on table",
    "Win 1M chips on table.",  "Bet 1M chips on table",    "Bet 5M chips on table",
    "Bet 10M chips on table",  "Win 2M chips on table",    "Win 4M chips on table",
};

// Slot 4's tasks 9 to 17: whether they count the amount bet, the target, the suffix, the reward.
struct Slot4Task {
    bool bet;
    std::int64_t target;
    const char* suffix;
    std::int64_t reward;
};
// Entry 0 is task 9, so the rows must stay in step with texts 9 to 17 in kTexts. A row inserted in
// the middle would shift the targets and rewards of the tasks after it.
const std::array<Slot4Task, 9> kSlot4{{
    {true, 100000, " / 100K", 1000},
    {false, 100000, " / 100K", 2000},
    {false, 500000, " / 500K", 10000},
    {false, 1000000, " / 1M", 20000},
    {true, 1000000, " / 1M", 10000},
    {true, 5000000, " / 5M", 50000},
    {true, 10000000, " / 10M", 100000},
    {false, 2000000, " / 2M", 40000},
    {false, 4000000, " / 4M", 80000},
}};

// Null outside 9 to 17 doubles as the range check for its callers. Task 12, for example, takes
// entry 3: win 1M, reward 20000.
const Slot4Task* slot4Task(int number) {
    return number >= 9 && number <= 17 ? &kSlot4[static_cast<std::size_t>(number - 9)] : nullptr;
}

// Whole number from `min` to `max`, both included.
int drawInclusive(int min, int max) { return engine::Random::range(min, max + 1); }

// Slots count from 1. A value other than 1, 2 or 3 falls through to slot 4, here and in the
// similar switches below, so callers must stay within 1 to 4.
void setActive(int slot, int value) {
    switch (slot) {
    case 1: LocalPlayer::Activetask1(value); break;
    case 2: LocalPlayer::Activetask2(value); break;
    case 3: LocalPlayer::Activetask3(value); break;
    default: LocalPlayer::Activetask4(value); break;
    }
}
void setCompleted(int slot, bool value) {
    switch (slot) {
    case 1: LocalPlayer::Task1Completed(value); break;
    case 2: LocalPlayer::Task2Completed(value); break;
    case 3: LocalPlayer::Task3Completed(value); break;
    default: LocalPlayer::Task4Completed(value); break;
    }
}
void setCollected(int slot, bool value) {
    switch (slot) {
    case 1: LocalPlayer::CollectedTask1(value); break;
    case 2: LocalPlayer::CollectedTask2(value); break;
    case 3: LocalPlayer::CollectedTask3(value); break;
    default: LocalPlayer::CollectedTask4(value); break;
    }
}
void setReward(int slot, std::int64_t value) {
    switch (slot) {
    case 1: LocalPlayer::DailyTaskReward1Value(value); break;
    case 2: LocalPlayer::DailyTaskReward2Value(value); break;
    case 3: LocalPlayer::DailyTaskReward3Value(value); break;
    default: LocalPlayer::DailyTaskReward4Value(value); break;
    }
}

// The ranges mirror the draws in newDay, and tasks in one range share a flag: 5 to 8 all read
// Dailybetspotvalue. From 9 on, the day's bet or win total is compared with the target, and
// reaching it exactly is enough.
bool ruleHolds(int number) {
    if (number <= 1) return LocalPlayer::Dailyunlocktask();
    if (number <= 4) return LocalPlayer::DailyRoundtask();
    if (number <= 8) return LocalPlayer::Dailybetspotvalue();
    const Slot4Task* task = slot4Task(number);
    if (!task) return false;
    return (task->bet ? LocalPlayer::Dailybetamount() : LocalPlayer::Dailywinamount()) >= task->target;
}

// Scales with the level at the moment of the draw, except for slot 4. At level 10, task 0 gives
// 5200 to 6800, task 1 gives 8000 to 14000, slot 2 gives 10500 to 12500 and slot 3 gives 30000.
std::int64_t rewardFor(int slot, int number) {
    const std::int64_t level = LocalPlayer::level();
    switch (slot) {
    case 1:
        // The upper bound is kept at 1 or more: at level 1 the draw is from 1 to 1, giving 5200,
        // where level - 1 alone would be a range ending below its start.
        if (number == 0) return 5000 + 200 * drawInclusive(1, static_cast<int>(std::max<std::int64_t>(level - 1, 1)));
        return 500 * level + 1000 * drawInclusive(3, 9);
    case 2: return 1000 * level + 500 * drawInclusive(1, 5);
    case 3: return 3000 * level;
    default: {
        const Slot4Task* task = slot4Task(number);
        return task ? task->reward : 0;
    }
    }
}

}  // namespace

const std::string& taskText(int number) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return number >= 0 && number < kTaskCount ? kTexts[static_cast<std::size_t>(number)] : none;
}

// An unknown text and the first task both give 0, so the result alone cannot tell them apart.
int taskNumber(const std::string& text) {
    const auto it = std::find(kTexts.begin(), kTexts.end(), text);
    return it == kTexts.end() ? 0 : static_cast<int>(it - kTexts.begin());
}

int activeTask(int slot) {
    switch (slot) {
    case 1: return LocalPlayer::Activetask1();
    case 2: return LocalPlayer::Activetask2();
    case 3: return LocalPlayer::Activetask3();
    default: return LocalPlayer::Activetask4();
    }
}
bool completed(int slot) {
    switch (slot) {
    case 1: return LocalPlayer::Task1Completed();
    case 2: return LocalPlayer::Task2Completed();
    case 3: return LocalPlayer::Task3Completed();
    default: return LocalPlayer::Task4Completed();
    }
}
bool collected(int slot) {
    switch (slot) {
    case 1: return LocalPlayer::CollectedTask1();
    case 2: return LocalPlayer::CollectedTask2();
    case 3: return LocalPlayer::CollectedTask3();
    default: return LocalPlayer::CollectedTask4();
    }
}
std::int64_t reward(int slot) {
    switch (slot) {
    case 1: return LocalPlayer::DailyTaskReward1Value();
    case 2: return LocalPlayer::DailyTaskReward2Value();
    case 3: return LocalPlayer::DailyTaskReward3Value();
    default: return LocalPlayer::DailyTaskReward4Value();
    }
}

bool dayCheck() {
    const engine::DateTime now = engine::DateTime::now();
    if (LocalPlayer::DailyTasktime().addDays(1) < now) {
        // Stamped with the date, not the time of day, so the next change falls at midnight however
        // late today's first check ran.
        LocalPlayer::DailyTasktime(now.date());
        newDay();
        return true;
    }
    // Completion is worked out before the count, so a task finished since the last check is
    // included at once.
    checkForTaskComplete();
    updateRewardBlink();
    return false;
}

// Leaves the day stamp alone; dayCheck sets it before calling here.
void newDay() {
    LocalPlayer::Dailybetamount(0);
    LocalPlayer::Dailywinamount(0);
    LocalPlayer::Dailyunlocktask(false);
    LocalPlayer::DailyRoundtask(false);
    LocalPlayer::Dailybetspotvalue(false);
    LocalPlayer::DailyRoomCount(0);
    LocalPlayer::DailyCasinoCount(0);
    for (int slot = 1; slot <= kSlots; ++slot) {
        setCompleted(slot, false);
        setCollected(slot, false);
    }
    // Runs once the completed marks are cleared, so the count it writes is 0.
    updateRewardBlink();

    std::array<int, kSlots> numbers{};
    numbers[0] = drawInclusive(0, 1);
    numbers[1] = drawInclusive(2, 4);
    numbers[2] = drawInclusive(5, 8);
    // Slot 4 climbs a ladder instead of drawing. With 12 stored, a completed task moves on to 13
    // and an unfinished one is dealt again; 17 wraps to 9, and a number outside the ladder starts
    // it at 9.
    const int previous = LocalPlayer::PreviousTask4Number();
    if (previous < 9 || previous > 17) {
        numbers[3] = 9;
    } else if (LocalPlayer::PreviousTask4Complete()) {
        LocalPlayer::PreviousTask4Complete(false);
        numbers[3] = previous == 17 ? 9 : previous + 1;
    } else {
        numbers[3] = previous;
    }
    // Kept for the next change of day, which steps on from this number.
    LocalPlayer::PreviousTask4Number(numbers[3]);

    for (int slot = 1; slot <= kSlots; ++slot) {
        const int number = numbers[static_cast<std::size_t>(slot - 1)];
        setReward(slot, rewardFor(slot, number));
        // Each slot's task is known by its text, which is unique in the catalogue.
        setActive(slot, taskNumber(taskText(number)));
    }
}

// Only sets marks, so repeated calls do no harm; clearing them is left to newDay.
void checkForTaskComplete() {
    for (int slot = 1; slot <= kSlots; ++slot) {
        const int number = activeTask(slot);
        if (number < 0 || number >= kTaskCount || !ruleHolds(number)) continue;
        setCompleted(slot, true);
        // A separate mark from the slot's own, because newDay clears the completed marks before it
        // decides whether the ladder moves on.
        if (slot == 4) LocalPlayer::PreviousTask4Complete(true);
    }
}

void updateRewardBlink() {
    const int count = int{LocalPlayer::Task1Completed()} + int{LocalPlayer::Task2Completed()} +
                      int{LocalPlayer::Task4Completed()};
    CrapsGameVar::taskcompleteNo = std::to_string(count);
}

std::int64_t secondsLeft() {
    const engine::DateTime next = LocalPlayer::DailyTasktime().addDays(1);
    return std::max<std::int64_t>(0, next.seconds - engine::DateTime::now().seconds);
}

std::optional<Progress> slot4Progress() {
    const Slot4Task* task = slot4Task(LocalPlayer::Activetask4());
    if (!task) return std::nullopt;
    const std::int64_t amount = task->bet ? LocalPlayer::Dailybetamount() : LocalPlayer::Dailywinamount();
    // Held at 1 so the bar cannot overfill, while the text keeps the real amount: 40000 of 100000
    // fills 0.4, and 150000 fills 1.
    const float fill = std::min(static_cast<float>(amount) / static_cast<float>(task->target), 1.0f);
    return Progress{ToKMB(amount) + task->suffix, fill};
}

std::optional<std::int64_t> collect(int slot) {
    if (slot < 1 || slot > kSlots) return std::nullopt;
    // A panel left open over midnight shows yesterday's slots: the day turns first, so
    // yesterday's task is not paid on the new day.
    if (LocalPlayer::DailyTasktime().addDays(1) < engine::DateTime::now()) dayCheck();
    // If the day has just turned, newDay has cleared the completed marks, so the call ends here
    // without paying.
    if (!completed(slot) || collected(slot)) return std::nullopt;
    const std::int64_t amount = reward(slot);
    // Marked before anything is saved, so no save holds the chips without the mark.
    setCollected(slot, true);
    LocalPlayer::balance(LocalPlayer::balance() + amount);
    return amount;
}

}  // namespace bs::daily_tasks

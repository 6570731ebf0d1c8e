// The day's four tasks: the catalogue, the day change, the previous-day rule for the fourth
// slot, completion from the flags and amounts the tables raise, and collecting a reward.
// Everything lives in the profile; the daily task panel only shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/datetime.h"

namespace bs::daily_tasks {

inline constexpr int kSlots = 4;
inline constexpr int kTaskCount = 18;

// The text of task 0 to 17 (empty outside).
const std::string& taskText(int number);
// The first task with exactly this text, or 0.
int taskNumber(const std::string& text);

// The profile's fields of slot 1 to 4.
int activeTask(int slot);
bool completed(int slot);
bool collected(int slot);
std::int64_t reward(int slot);

// The day check: a new set when the day stamp's next midnight has passed, otherwise the
// completion check. True when a new day started.
bool dayCheck();
// Deals a new day: clears the day's state and draws the four tasks and their rewards.
void newDay();
// Marks the slots whose rule holds.
void checkForTaskComplete();
// Completed slots among 1, 2 and 4, into CrapsGameVar::taskcompleteNo.
void updateRewardBlink();

// Seconds until the next day's set (never below 0).
std::int64_t secondsLeft();

// Slot 4's progress: the text ("40K / 100K") and the bar's fill; nothing for other tasks.
struct Progress {
    std::string text;
    float fill = 0;
};
std::optional<Progress> slot4Progress();

// Pays a completed, uncollected slot once and marks it collected; nothing otherwise.
std::optional<std::int64_t> collect(int slot);

}  // namespace bs::daily_tasks

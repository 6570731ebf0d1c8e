// Settlement of one compact bet book for one roll: the won, lost, moved and pushed lines in the
// order the dealer lists them, and the daily-task flags the roll raised.
#pragma once

#include <array>
#include <cstdint>

#include "rules/compact_book.h"
#include "rules/line_id.h"
#include "rules/phase.h"

namespace bs::rules {

// A list of fixed room that never allocates; each line is listed at most once per list.
template <class T>
class FixedList {
public:
    void push_back(const T& item) { items_[size_++] = item; }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

private:
    std::array<T, kLineCount> items_{};
    std::size_t size_ = 0;
};

struct LineAmount {
    LineId line;
    std::int64_t amount;
    friend constexpr bool operator==(const LineAmount&, const LineAmount&) = default;
};

struct LineMove {
    LineId from;
    LineId to;
    friend constexpr bool operator==(const LineMove&, const LineMove&) = default;
};

// The profile's active daily-task numbers that make a settlement raise a flag.
struct DailyTaskNumbers {
    int Activetask2 = 0;
    int Activetask3 = 0;
};

// The profile flags a settlement raised; a flag the roll did not raise stays false here and the
// caller leaves the profile's own flag as it was.
struct DailyTaskFlags {
    bool DailyRoundtask = false;
    bool Dailybetspotvalue = false;
};

struct CompactSettlement {
    FixedList<LineAmount> won;   // amount returned, stake included
    FixedList<LineAmount> lost;  // amount as the book holds it
    FixedList<LineMove> moved;
    FixedList<LineId> pushed;    // each goes back to the player
    DailyTaskFlags raised;

    void clear() {
        won.clear();
        lost.clear();
        moved.clear();
        pushed.clear();
        raised = {};
    }
};

// Settles `book` for dice (dice1, dice2) thrown in `phase`, replacing what `out` held. The book is
// not changed. Dice outside 1..6 settle nothing.
void settle(const CompactBook& book, Phase phase, int dice1, int dice2, DailyTaskNumbers tasks,
            CompactSettlement& out);

}  // namespace bs::rules

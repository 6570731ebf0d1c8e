// The simulated player's seat: the compact bet book, the table limit, and the chip accounting
// (every chip staked, every chip returned) that the run reports. The sums are checked: one that
// would pass 64 bits is left as it was and marks the seat overflowed.
#pragma once

#include <cstdint>

#include "rules/compact_book.h"
#include "rules/settlement.h"
#include "sim/checked_sum.h"

namespace bs::sim {

class SimSeat {
public:
    explicit SimSeat(std::int64_t tableLimit) : limit_(tableLimit) {}

    const rules::CompactBook& book() const { return book_; }
    std::int64_t onTable() const { return onTable_; }
    // How much more the table limit lets the seat put down.
    std::int64_t room() const { return limit_ - onTable_; }

    // Puts `amount` more on `line` when it fits the table limit and the line's 32-bit amount.
    bool place(rules::LineId line, std::int64_t amount);

    // Applies a settlement as the seat does at the table: losses, then wins, then pushes, then
    // moves. Lost and won entries below 1 carry nothing and are skipped.
    void apply(const rules::CompactSettlement& settlement);

    // Gives back every chip still on the table, as leaving a table does.
    void refundAll();

    std::int64_t staked() const { return staked_; }
    std::int64_t returned() const { return returned_; }
    // The change of the player's chips off the table since the seat was taken.
    std::int64_t bankrollChange() const { return bankroll_; }
    bool overflowed() const { return overflowed_; }

private:
    void takeDown(rules::LineId line);

    rules::CompactBook book_;
    std::int64_t limit_;
    std::int64_t onTable_ = 0;
    std::int64_t staked_ = 0;
    std::int64_t returned_ = 0;
    std::int64_t bankroll_ = 0;
    bool overflowed_ = false;
};

// Defined here so the roll loop can inline the seat's chip flow.
inline bool SimSeat::place(rules::LineId line, std::int64_t amount) {
    if (amount <= 0 || amount > room()) return false;
    const std::int64_t after = std::int64_t{book_.get(line)} + amount;
    if (after > INT32_MAX) return false;
    book_.set(line, static_cast<std::int32_t>(after));
    onTable_ += amount;  // within the table limit, which is 64-bit itself
    checkedAdd(staked_, amount, overflowed_);
    checkedSubtract(bankroll_, amount, overflowed_);
    return true;
}

inline void SimSeat::takeDown(rules::LineId line) {
    onTable_ -= book_.get(line);
    book_.clear(line);
}

[[gnu::always_inline]] inline void SimSeat::apply(const rules::CompactSettlement& settlement) {
    for (const rules::LineAmount& entry : settlement.lost) {
        if (entry.amount >= 1) takeDown(entry.line);
    }
    for (const rules::LineAmount& entry : settlement.won) {
        if (entry.amount < 1) continue;
        takeDown(entry.line);
        checkedAdd(returned_, entry.amount, overflowed_);
        checkedAdd(bankroll_, entry.amount, overflowed_);
    }
    for (rules::LineId line : settlement.pushed) {
        const std::int64_t amount = book_.get(line);
        takeDown(line);
        checkedAdd(returned_, amount, overflowed_);
        checkedAdd(bankroll_, amount, overflowed_);
    }
    for (const rules::LineMove& move : settlement.moved) {
        // A move replaces what the target held; in play the target was settled on this roll.
        const std::int32_t amount = book_.get(move.from);
        takeDown(move.to);
        book_.clear(move.from);
        book_.set(move.to, amount);
    }
}

}  // namespace bs::sim

// The simulated player's seat: the compact bet book, the table limit, and the chip accounting
// (every chip staked, every chip returned) that the run reports.
#pragma once

#include <cstdint>

#include "rules/compact_book.h"
#include "rules/settlement.h"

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

private:
    void takeDown(rules::LineId line);

    rules::CompactBook book_;
    std::int64_t limit_;
    std::int64_t onTable_ = 0;
    std::int64_t staked_ = 0;
    std::int64_t returned_ = 0;
    std::int64_t bankroll_ = 0;
};

}  // namespace bs::sim

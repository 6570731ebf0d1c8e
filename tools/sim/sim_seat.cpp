// Chip flow of the simulated seat.
#include "sim/sim_seat.h"

#include <limits>

namespace bs::sim {

using rules::LineId;

bool SimSeat::place(LineId line, std::int64_t amount) {
    if (amount <= 0 || amount > room()) return false;
    const std::int64_t after = std::int64_t{book_.get(line)} + amount;
    if (after > std::numeric_limits<std::int32_t>::max()) return false;
    book_.set(line, static_cast<std::int32_t>(after));
    onTable_ += amount;
    staked_ += amount;
    bankroll_ -= amount;
    return true;
}

void SimSeat::takeDown(LineId line) {
    onTable_ -= book_.get(line);
    book_.clear(line);
}

void SimSeat::apply(const rules::CompactSettlement& settlement) {
    for (const rules::LineAmount& entry : settlement.lost) {
        if (entry.amount >= 1) takeDown(entry.line);
    }
    for (const rules::LineAmount& entry : settlement.won) {
        if (entry.amount < 1) continue;
        takeDown(entry.line);
        returned_ += entry.amount;
        bankroll_ += entry.amount;
    }
    for (LineId line : settlement.pushed) {
        const std::int64_t amount = book_.get(line);
        takeDown(line);
        returned_ += amount;
        bankroll_ += amount;
    }
    for (const rules::LineMove& move : settlement.moved) {
        // A move replaces what the target held; in play the target was settled on this roll.
        const std::int32_t amount = book_.get(move.from);
        takeDown(move.to);
        book_.clear(move.from);
        book_.set(move.to, amount);
    }
}

void SimSeat::refundAll() {
    returned_ += onTable_;
    bankroll_ += onTable_;
    onTable_ = 0;
    book_.clearAll();
}

}  // namespace bs::sim

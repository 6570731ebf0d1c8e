// The house dice of the simulator.
#include "sim/house_dice_source.h"

#include <algorithm>

#include "rules/line_id.h"
#include "sim/sim_seat.h"

namespace bs::sim {
// Feeds the house dice from a simulated seat: rollAt keeps the mask of occupied lines, bookKeys
// turns it into sorted keys for the choice, and settled passes the outcome back to the counters.
// The callback draws from rng_ through this, tying it to this object's address.
HouseDiceSource::HouseDiceSource(Xoshiro256StarStar rng)
    : rng_(rng), house_([this](int min, int max) {
          // The upper bound is exclusive: 1 and 7 give 1 to 6. An empty range draws nothing.
          if (max <= min) return min;
          return min + static_cast<int>(rng_.below(static_cast<std::uint64_t>(max - min)));
      }) {}

std::pair<int, int> HouseDiceSource::roll() {
    const DicePair dice = house_.chooseDice(bookKeys(), false);
    return {dice.dice1, dice.dice2};
}

std::pair<int, int> HouseDiceSource::rollAt(const SimSeat& seat, rules::Phase phase) {
    held_ = seat.book().occupied();
    const DicePair dice = house_.chooseDice(bookKeys(), !phase.isComeOutRoll);
    return {dice.dice1, dice.dice2};
}

void HouseDiceSource::settled(const rules::CompactSettlement& settlement) {
    const auto counts = [](const rules::LineAmount& entry) { return entry.amount >= 1; };
    const bool lost = std::any_of(settlement.lost.begin(), settlement.lost.end(), counts);
    const bool won = std::any_of(settlement.won.begin(), settlement.won.end(), counts);
    house_.recordSettlement(lost, won);
}

// The keys in the table book's order, which is the order of the key texts.
const std::vector<std::string_view>& HouseDiceSource::bookKeys() {
    // Keys are rebuilt only when the mask changes; keysFor_ starts with all bits set, unlike
    // held_.
    if (keysFor_ == held_) return keys_;
    keys_.clear();
    for (std::size_t i = 0; i < rules::kLineCount; ++i)
        if (held_ & (std::uint64_t{1} << i)) keys_.push_back(rules::lineKey(static_cast<rules::LineId>(i)));
    std::sort(keys_.begin(), keys_.end());
    keysFor_ = held_;
    return keys_;
}

}  // namespace bs::sim

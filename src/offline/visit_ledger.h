// The money of one offline table visit, so that the autoplay can check that a visit left at any
// moment neither loses nor makes chips.
#pragma once

#include <cstdint>

namespace bs {

// Every chip that moved between the seat's money and the layout during a visit. What the
// player holds at the end is what they brought, less `staked`, plus `returned` and `bonuses`.
struct VisitLedger {
    std::int64_t staked = 0;      // chips put on lines
    std::int64_t returned = 0;    // chips paid back: wins with their stakes, pushes, clears, credit-back
    std::int64_t bonuses = 0;     // level-up bonuses
    std::int64_t creditBack = 0;  // the part of `returned` given back when the table closed
    std::int64_t lost = 0;        // stakes of lost lines
    std::int64_t winnings = 0;    // profit of won lines (paid less stake)
    int rounds = 0;               // rounds rolled and settled
    int rolls = 0;                // rolls presented
};

}  // namespace bs

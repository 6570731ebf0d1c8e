// The money of one offline table visit, and what a settlement still owes the seat, so that a
// visit left at any moment neither loses nor makes chips.
#pragma once

#include <cstdint>

#include "rules/bet_book.h"
#include "rules/dealer.h"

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

// What applying the settled lines does to a book: the chips the settlement will pay into the
// seat's money (won lines with their stakes, pushed stakes), and the chips left on the layout
// afterwards (moved bets at their new lines). The lists are the kept entries, in the order the
// seat applies them: losses, wins, pushes, moves.
struct SettlementMoney {
    std::int64_t credit = 0;
    std::int64_t onTableAfter = 0;
};
SettlementMoney settlementMoney(const rules::BetBook& book, const rules::SettlementLists& kept);

// The kept part of a settlement: lost and won lines of at least 1 chip, every move and push.
rules::SettlementLists keptEntries(const rules::SettlementLists& lists);

// The sum of a book's lines, in 64 bits.
std::int64_t bookTotal(const rules::BetBook& book);

}  // namespace bs

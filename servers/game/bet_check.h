// The server's check of one chip or one clear asked for by a seat. The table's own bet check is
// the rule; this is the one place the server asks it.
#pragma once

#include <cstdint>
#include <string_view>

#include "rules/bet_book.h"
#include "rules/phase.h"

namespace bs::game {

enum class BetRefusal {
    None,
    BetsClosed,     // outside the betting window
    UnknownLine,    // names no spot a chip can be put on
    LineClosed,     // the spot takes no chips in this phase
    BadAmount,      // not a whole positive amount a line can hold
    TableLimit,
    MaxOdds,        // odds above their limit, or odds with no base bet
    NotEnoughMoney,
    NothingToClear,
    ContractBet,    // a pass or don't pass bet once the point is set, a bet standing on a number
};

// The text a refusal is logged and answered with.
std::string_view refusalText(BetRefusal refusal);

struct BetAsk {
    rules::Phase phase;
    bool canBet = false;
    const rules::BetBook& book;
    std::int64_t money = 0;          // the seat's chips off the layout
    std::int64_t chipsInFlight = 0;  // chips taken but not yet landed (0 on the server)
    std::int64_t tableLimit = 0;
    std::string_view line;
    std::int64_t amount = 0;
};

BetRefusal checkBet(const BetAsk& ask);

// Taking a line down during the betting window.
BetRefusal checkClear(rules::Phase phase, bool canBet, const rules::BetBook& book, std::string_view line);

}  // namespace bs::game

// Which lines a seat may take down: the table checks bets with the table model's validateBet,
// and takes a line down only while bets are open, when it holds chips and is not a contract bet.
#pragma once

#include <string_view>

#include "rules/bet_book.h"
#include "rules/phase.h"

namespace bs::game {

enum class ClearRefusal {
    None,
    BetsClosed,
    NothingToClear,
    ContractBet,  // a pass or don't pass bet once the point is set, a bet standing on a number
};

std::string_view clearRefusalText(ClearRefusal refusal);

ClearRefusal checkClear(rules::Phase phase, bool canBet, const rules::BetBook& book, std::string_view line);

}  // namespace bs::game

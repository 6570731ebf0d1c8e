// Taking a line down.
#include "clear_check.h"

#include "rules/line_id.h"

namespace bs::game {

std::string_view clearRefusalText(ClearRefusal refusal) {
    switch (refusal) {
        case ClearRefusal::None: return "accepted";
        case ClearRefusal::BetsClosed: return "Wait for the round to start!";
        case ClearRefusal::NothingToClear: return "There is no bet on this line";
        case ClearRefusal::ContractBet: return "This bet cannot be taken down now";
    }
    return "refused";
}

ClearRefusal checkClear(rules::Phase phase, bool canBet, const rules::BetBook& book, std::string_view line) {
    if (!canBet) return ClearRefusal::BetsClosed;
    const auto held = book.find(line);
    if (held == book.end() || held->second <= 0) return ClearRefusal::NothingToClear;
    // Settlement alone puts chips on a come or don't-come number, and they stay until it moves
    // them; a pass or don't pass bet stays once the point is set (its odds can come down).
    if (const auto id = rules::lineIdFromKey(line)) {
        if ((*id >= rules::LineId::Come4 && *id <= rules::LineId::Come10) ||
            (*id >= rules::LineId::DontCome4 && *id <= rules::LineId::DontCome10)) {
            return ClearRefusal::ContractBet;
        }
    }
    if (!phase.isComeOutRoll && (line == "passline" || line == "dontpassline")) return ClearRefusal::ContractBet;
    return ClearRefusal::None;
}

}  // namespace bs::game

// The dealer's text-keyed settlement, a thin layer over the compact settlement core.
#include "rules/dealer.h"

namespace bs::rules {

void Dealer::SetCurrentTableSettings(bool comeRoll, int marker) {
    comeRoll_ = comeRoll;
    marker_ = marker;
}

const SettlementLists& Dealer::rollForPlayer(const BetBook& book, int dice1, int dice2, DailyTaskNumbers tasks) {
    // The roll is settled by line id into compact_, and the text lists below are rebuilt from that
    // result.
    settle(toCompactBook(book), phase(), dice1, dice2, tasks, compact_);

    // The returned reference is to this member, so a caller that needs a result past the next roll
    // must copy it.
    lists_.won.clear();
    lists_.lost.clear();
    lists_.moved.clear();
    lists_.pushed.clear();
    for (const LineAmount& entry : compact_.won) lists_.won.emplace_back(lineKey(entry.line), entry.amount);
    for (const LineAmount& entry : compact_.lost) lists_.lost.emplace_back(lineKey(entry.line), entry.amount);
    for (const LineMove& move : compact_.moved) lists_.moved.emplace_back(lineKey(move.from), lineKey(move.to));
    // The second text is a fixed word, not a line key, so lineIdFromKey gives none for it.
    for (LineId line : compact_.pushed) lists_.pushed.emplace_back(lineKey(line), "player");
    lists_.raised = compact_.raised;
    return lists_;
}

}  // namespace bs::rules

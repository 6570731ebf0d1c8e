// The dealer: settles one seat's bet book for one roll in the phase it was told, and keeps the
// four result lists, emptied by the next settlement. The offline and multiplayer scene dealers
// both wrap this one.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rules/bet_book.h"
#include "rules/phase.h"
#include "rules/settlement.h"

namespace bs::rules {

struct SettlementLists {
    std::vector<std::pair<std::string, std::int64_t>> won;   // line, amount paid with the stake
    std::vector<std::pair<std::string, std::int64_t>> lost;  // line, amount the book held
    std::vector<std::pair<std::string, std::string>> moved;  // from line, to line
    std::vector<std::pair<std::string, std::string>> pushed; // line, "player"
    DailyTaskFlags raised;                                   // profile flags this roll raised
};

class Dealer {
public:
    // The phase the dice are thrown in; the scene wrapper also copies it to the game-wide state.
    void SetCurrentTableSettings(bool comeRoll, int marker);

    bool comeRoll() const { return comeRoll_; }
    int marker() const { return marker_; }
    Phase phase() const { return {comeRoll_, marker_}; }

    // Settles `book` for the dice. Entries whose amount is below 1 are listed too; callers skip
    // them. The lists stay valid until the next call.
    const SettlementLists& rollForPlayer(const BetBook& book, int dice1, int dice2,
                                         DailyTaskNumbers tasks = {});

    const SettlementLists& lists() const { return lists_; }

private:
    bool comeRoll_ = true;
    int marker_ = 0;
    CompactSettlement compact_;
    SettlementLists lists_;
};

}  // namespace bs::rules

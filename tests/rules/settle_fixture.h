// Shared helpers of the settlement tests: the dealer's lists in a form that compares and prints.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rules/dealer.h"

namespace bs::rules::testing {

using Amounts = std::vector<std::pair<std::string, std::int64_t>>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Holds the four lists by value. Equality compares the vectors element by element, so the order of
// the entries counts as well as their content.
struct Lists {
    Amounts won;
    Amounts lost;
    Pairs moved;
    Pairs pushed;
    friend bool operator==(const Lists&, const Lists&) = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Lists for a failed comparison to print readable lists.
inline std::ostream& operator<<(std::ostream& os, const Lists& lists) {
    auto amounts = [&os](const char* label, const Amounts& list) {
        os << label << ":";
        for (const auto& [line, amount] : list) os << " (" << line << ", " << amount << ")";
        os << "  ";
    };
    auto pairs = [&os](const char* label, const Pairs& list) {
        os << label << ":";
        for (const auto& [from, to] : list) os << " (" << from << ", " << to << ")";
        os << "  ";
    };
    amounts("won", lists.won);
    amounts("lost", lists.lost);
    pairs("moved", lists.moved);
    pairs("pushed", lists.pushed);
    return os;
}

// Settles through the dealer, as the tables do.
inline Lists settleWithDealer(const BetBook& book, Phase phase, int dice1, int dice2) {
    // A fresh dealer for each call keeps rolls independent. It must be told the phase before the
    // roll, and the lists are returned by value because the dealer ends with this function.
    Dealer dealer;
    dealer.SetCurrentTableSettings(phase.isComeOutRoll, phase.marker);
    const SettlementLists& lists = dealer.rollForPlayer(book, dice1, dice2);
    return {lists.won, lists.lost, lists.moved, lists.pushed};
}

}  // namespace bs::rules::testing

// Conversion of the table's text-keyed bet book to the compact book that settlement reads.
#include "rules/bet_book.h"

namespace bs::rules {

CompactBook toCompactBook(const BetBook& book) {
    CompactBook compact;
    for (const auto& [key, amount] : book) {
        if (auto line = lineIdFromKey(key)) compact.set(*line, amount);
    }
    return compact;
}

}  // namespace bs::rules

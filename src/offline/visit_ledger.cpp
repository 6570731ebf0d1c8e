// The money a settlement moves.
#include "offline/visit_ledger.h"

namespace bs {

// Works out what a settlement pays and what it leaves on the layout. Zero and negative wins and
// losses are filtered out first, then the remaining lists are replayed on a copy of the bet book,
// so the caller's book is untouched.
std::int64_t bookTotal(const rules::BetBook& book) {
    std::int64_t sum = 0;
    for (const auto& entry : book) sum += entry.second;
    return sum;
}

// Only lost and won are filtered; the other lists pass through unchanged.
rules::SettlementLists keptEntries(const rules::SettlementLists& lists) {
    rules::SettlementLists kept;
    for (const auto& entry : lists.lost)
        if (entry.second >= 1) kept.lost.push_back(entry);
    for (const auto& entry : lists.won)
        if (entry.second >= 1) kept.won.push_back(entry);
    kept.moved = lists.moved;
    kept.pushed = lists.pushed;
    kept.raised = lists.raised;
    return kept;
}

SettlementMoney settlementMoney(const rules::BetBook& book, const rules::SettlementLists& kept) {
    rules::BetBook after = book;
    SettlementMoney money;
    // Empties a line and returns what it held. A missing or already emptied line gives 0, so a
    // push listed twice is credited once.
    auto take = [&after](const std::string& line) {
        const auto it = after.find(line);
        if (it == after.end()) return std::int64_t{0};
        const std::int64_t held = it->second;
        it->second = 0;
        return held;
    };
    for (const auto& [line, amount] : kept.lost) take(line);
    for (const auto& [line, amount] : kept.won) {
        // The stake taken here is not added to the credit: a line holding 10 and won with 20
        // credits 20.
        take(line);
        money.credit += amount;
    }
    for (const auto& [line, to] : kept.pushed) money.credit += take(line);
    for (const auto& [from, to] : kept.moved) {
        const std::int64_t held = take(from);
        after[to] = static_cast<std::int32_t>(held);
    }
    money.onTableAfter = bookTotal(after);
    return money;
}

}  // namespace bs

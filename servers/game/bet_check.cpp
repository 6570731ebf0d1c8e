// Which chips a seat may put down and take back, by phase, limits and money.
#include "bet_check.h"

#include <algorithm>
#include <limits>

#include "rules/limits.h"
#include "rules/line_id.h"
#include "rules/open_lines.h"

namespace bs::game {
namespace {

template <std::size_t N>
bool among(const std::array<std::string_view, N>& lines, std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::int64_t held(const rules::BetBook& book, std::string_view line) {
    const auto found = book.find(line);
    return found == book.end() ? 0 : found->second;
}

std::int64_t total(const rules::BetBook& book) {
    std::int64_t sum = 0;
    for (const auto& [line, amount] : book) sum += amount;
    return sum;
}

// Bets that stand on a number once settlement put them there, and the pass and don't pass bets
// once the point is set: no click places them and none takes them down.
bool isStandingNumberBet(std::string_view line) {
    const auto id = rules::lineIdFromKey(line);
    if (!id) return false;
    return (*id >= rules::LineId::Come4 && *id <= rules::LineId::Come10) ||
           (*id >= rules::LineId::DontCome4 && *id <= rules::LineId::DontCome10);
}

}  // namespace

std::string_view refusalText(BetRefusal refusal) {
    switch (refusal) {
        case BetRefusal::None: return "accepted";
        case BetRefusal::BetsClosed: return "Wait for the round to start!";
        case BetRefusal::UnknownLine: return "There is no such bet on this table";
        case BetRefusal::LineClosed: return "This bet is not open now";
        case BetRefusal::BadAmount: return "Bets are whole positive amounts";
        case BetRefusal::TableLimit: return "Can't bet, Room max allowed bet!";
        case BetRefusal::MaxOdds: return "Can't bet. Max odds!";
        case BetRefusal::NotEnoughMoney: return "Not Enough Money";
        case BetRefusal::NothingToClear: return "There is no bet on this line";
        case BetRefusal::ContractBet: return "This bet cannot be taken down now";
    }
    return "refused";
}

BetRefusal checkBet(const BetAsk& ask) {
    if (!ask.canBet) return BetRefusal::BetsClosed;
    const bool point = !ask.phase.isComeOutRoll;
    const std::string_view line = ask.line;
    const bool passOdds = line == "passlineodds" || line == "dontpasslineodds";
    const bool always = among(rules::kAlwaysOpenLines, line);
    const bool pointOnly = among(rules::kPointOnlyLines, line);
    const bool numberOdds = among(rules::kOddsLines, line);
    if (!always && !pointOnly && !numberOdds && !passOdds) return BetRefusal::UnknownLine;
    // With a point on, a tap on the pass or don't pass line places odds instead; a new pass or
    // don't pass bet cannot start once the point is set.
    if (point && (line == "passline" || line == "dontpassline")) return BetRefusal::LineClosed;
    if (!point && (pointOnly || numberOdds || passOdds)) return BetRefusal::LineClosed;

    constexpr std::int64_t kLineMax = std::numeric_limits<std::int32_t>::max();
    if (ask.amount < 1 || ask.amount > kLineMax || held(ask.book, line) > kLineMax - ask.amount) {
        return BetRefusal::BadAmount;
    }
    if (!rules::withinTableLimit(total(ask.book), ask.amount, ask.tableLimit)) return BetRefusal::TableLimit;
    if (const auto limit = rules::oddsLimitFor(line, ask.phase.marker)) {
        const std::int64_t base = held(ask.book, limit->baseKey);
        if (base <= 0 || !rules::withinOddsLimit(base, limit->multiple, held(ask.book, line), ask.amount)) {
            return BetRefusal::MaxOdds;
        }
    }
    if (ask.amount > ask.money - ask.chipsInFlight) return BetRefusal::NotEnoughMoney;
    return BetRefusal::None;
}

BetRefusal checkClear(rules::Phase phase, bool canBet, const rules::BetBook& book, std::string_view line) {
    if (!canBet) return BetRefusal::BetsClosed;
    if (held(book, line) <= 0) return BetRefusal::NothingToClear;
    if (isStandingNumberBet(line)) return BetRefusal::ContractBet;
    if (!phase.isComeOutRoll && (line == "passline" || line == "dontpassline")) return BetRefusal::ContractBet;
    return BetRefusal::None;
}

}  // namespace bs::game

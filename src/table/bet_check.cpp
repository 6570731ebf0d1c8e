// validateBet: the checks of one chip in the order the table has always run them, and the
// messages of their refusals.
#include "table/bet_check.h"

#include <limits>

#include "rules/limits.h"
#include "rules/line_keys.h"
#include "rules/open_lines.h"
#include "table/table_model.h"

namespace bs::table {
namespace {

// Decides whether one chip may go on a line, without changing the model. validateBet maps the
// tapped region to its booked line, then runs the checks in a fixed order and returns at the first
// refusal, so the order decides which reason is given when several apply. lineOpen works from the
// marker and, for some odds lines, from the seat's own base bet.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& lines, std::string_view line) {
    for (std::string_view l : lines)
        if (l == line) return true;
    return false;
}

}  // namespace

std::string_view refusalText(BetRefusal refusal) {
    switch (refusal) {
        case BetRefusal::BetsClosed: return "Wait for the round to start!";
        case BetRefusal::TableLimit: return "Can't bet, Room max allowed bet!";
        case BetRefusal::MaxOdds: return "Can't bet. Max odds!";
        case BetRefusal::NotEnoughMoney: return "Not Enough Money";
        default: return {};
    }
}

float refusalSeconds(BetRefusal refusal) { return refusal == BetRefusal::NotEnoughMoney ? 2.0f : 1.0f; }

std::string_view refusalName(BetRefusal refusal) {
    switch (refusal) {
        case BetRefusal::None: return "accepted";
        case BetRefusal::NoSeat: return "no_seat";
        case BetRefusal::BetsClosed: return "bets_closed";
        case BetRefusal::LineClosed: return "line_closed";
        case BetRefusal::TableLimit: return "table_limit";
        case BetRefusal::MaxOdds: return "max_odds";
        case BetRefusal::NotEnoughMoney: return "not_enough_money";
        case BetRefusal::BadAmount: return "bad_amount";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "unknown";
}

std::string bookedLine(std::string_view region, int marker) {
    // The side strips are second regions of the pass and don't pass lines: a chip there is a
    // chip on the line itself, so that the dealer settles it.
    if (region == "passlineside") region = "passline";
    else if (region == "dontpasslineside") region = "dontpassline";
    // The strips already have their main line's name here, so with marker 6 a tap on
    // "passlineside" becomes "passlineodds", and with marker 0 it stays "passline".
    if (marker != 0) {
        if (region == "passline") return "passlineodds";
        if (region == "dontpassline") return "dontpasslineodds";
    }
    return std::string(region);
}

bool lineOpen(const TableModel& model, int seat, std::string_view line) {
    const bool point = model.phase.marker != 0;
    if (listed(rules::kAlwaysOpenLines, line)) return true;
    if (listed(rules::kPointOnlyLines, line)) return point;
    // Only the point is asked for here. A missing base bet is left to the odds limit in
    // validateBet, which refuses it as MaxOdds and not as LineClosed.
    if (line == "passlineodds" || line == "dontpasslineodds") return point;
    if (listed(rules::kOddsLines, line)) {
        // Odds on a come or don't-come number ride on a bet standing there.
        const SeatState* s = model.seat(seat);
        return point && s && s->bet(rules::baseKeyOf(line)) > 0;
    }
    // A name found in none of the lists is closed, which also covers regions that are no betting
    // spot.
    return false;
}

BetCheck validateBet(const TableModel& model, int seatIndex, std::string_view region, std::int64_t chip) {
    BetCheck check;
    check.line = bookedLine(region, model.phase.marker);
    const SeatState* seat = model.seat(seatIndex);
    if (!seat || !seat->record.active) {
        check.refusal = BetRefusal::NoSeat;
        return check;
    }
    const std::int64_t money = seat->record.money;
    const bool multiplayer = isMultiplayer(model.mode());
    // Multiplayer asks this before the test for closed bets, so a BetsClosed refusal can still
    // carry outOfChips. Offline asks only once bets are known to be open.
    if (multiplayer) check.outOfChips = model.outOfChips(seatIndex, chip);

    auto refuse = [&check](BetRefusal why) {
        check.refusal = why;
        return check;
    };
    if (!model.canBet) return refuse(BetRefusal::BetsClosed);
    if (!multiplayer) check.outOfChips = model.outOfChips(seatIndex, chip);
    if (!lineOpen(model, seatIndex, check.line)) return refuse(BetRefusal::LineClosed);
    if (!rules::withinTableLimit(seat->record.totalBets, chip, model.upperLimit)) return refuse(BetRefusal::TableLimit);
    // An empty result means the line has no odds limit in this phase, and the check is skipped.
    if (const auto limit = rules::oddsLimitFor(check.line, model.phase.marker))
        if (!rules::withinOddsLimit(seat->bet(limit->baseKey), limit->multiple, seat->bet(check.line), chip))
            return refuse(BetRefusal::MaxOdds);
    // The comparison is strict: with money at 100 a chip of 100 is refused and one of 99 goes on.
    if (chip >= money) return refuse(BetRefusal::NotEnoughMoney);
    constexpr std::int64_t lineTop = std::numeric_limits<std::int32_t>::max();
    // Subtracting from the top avoids adding a huge chip to the bet, which could overflow. With
    // 2147483600 on the line a chip of 47 still fits and one of 48 is refused.
    if (chip <= 0 || chip > lineTop - seat->bet(check.line)) return refuse(BetRefusal::BadAmount);
    return check;
}

}  // namespace bs::table

// Applying events to the table model.
#include "table/table_model.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace bs::table {
namespace {

// Applies events to the seats' money, books and totals, and to the phase and the betting flag. An
// overload for a seat finds the seat, turns the event away if the seat is missing or cannot carry
// it, changes the state and then announces the event. A rejected event is not announced, so
// listeners hear only of events that were applied. Settling is the longest path: it empties lines
// through takeLine and pays through credit.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal would otherwise read past a shorter b. The
    // casts are needed since std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes a line's chips off the book; what it held.
std::int64_t takeLine(rules::BetBook& book, std::string_view line) {
    const auto it = book.find(line);
    if (it == book.end()) return 0;
    const std::int64_t held = it->second;
    // The entry stays in the book at 0 instead of being erased, so a line that is present may
    // still hold nothing.
    it->second = 0;
    return held;
}

// Chips into a seat's money or totals: a sum past the 64-bit range stops at its top instead of
// wrapping into a negative balance.
void credit(std::int64_t& money, std::int64_t amount) {
    // The builtin stores the wrapped sum even when it overflows, so money is overwritten: with the
    // maximum for a positive amount, with 0 otherwise.
    if (__builtin_add_overflow(money, amount, &money)) money = amount > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
}

// Money is not touched, so a caller that owes the chips back must read bookTotal and credit it
// first.
void emptyBook(SeatState& s) {
    s.book.clear();
    s.record.totalBets = 0;
}

}  // namespace

std::int32_t SeatState::bet(std::string_view line) const {
    const auto it = book.find(line);
    return it == book.end() ? 0 : it->second;
}

std::int64_t bookTotal(const rules::BetBook& book) {
    std::int64_t sum = 0;
    for (const auto& entry : book) sum += entry.second;
    return sum;
}

// Moves and pushes pass whatever their size; only lost and won entries below 1 are dropped.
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

SeatState* TableModel::seat(int index) {
    return index >= 0 && index < kRecordCount ? &seats[static_cast<std::size_t>(index)] : nullptr;
}

const SeatState* TableModel::seat(int index) const {
    return index >= 0 && index < kRecordCount ? &seats[static_cast<std::size_t>(index)] : nullptr;
}

int TableModel::seatOf(std::string_view token) const {
    for (int i = 0; i < kRecordCount; ++i)
        if (equalsIgnoringCase(seats[static_cast<std::size_t>(i)].record.token, token)) return i;
    return -1;
}

// With money 5 and a chip of 10 this is true at the multiplayer table and false offline, where
// BetPlaced still turns such a chip away. An absent seat gives false.
bool TableModel::outOfChips(int index, std::int64_t chip) const {
    const SeatState* s = seat(index);
    if (!s) return false;
    const std::int64_t money = s->record.money;
    return isMultiplayer(mode_) ? money <= 0 || money < chip : money <= 0;
}

bool TableModel::apply(const SeatTaken& e) {
    SeatState* s = seat(e.seat);
    if (!s) return false;
    emptyBook(*s);
    s->record = e.record;
    // The incoming record may carry a total, but the book is empty now; BetRestored events build
    // the total up again.
    s->record.totalBets = 0;
    announce(e);
    return true;
}

bool TableModel::apply(const SeatLeft& e) {
    SeatState* s = seat(e.seat);
    if (!s) return false;
    emptyBook(*s);
    s->record.Reset();
    announce(e);
    return true;
}

std::int64_t TableModel::apply(const SeatCleared& e) {
    SeatState* s = seat(e.seat);
    if (!s) return 0;
    // The sum has to be read before emptyBook, or nothing would be returned to the seat.
    const std::int64_t held = bookTotal(s->book);
    credit(s->record.money, held);
    emptyBook(*s);
    announce(e);
    return held;
}

bool TableModel::apply(const BetRestored& e) {
    SeatState* s = seat(e.seat);
    if (!s) return false;
    const std::int32_t before = s->bet(e.line);
    s->book[e.line] = e.amount;
    // The amount replaces the line, so the total moves by the difference: 10 held and 25 restored
    // adds 15, and the same event again adds 0.
    s->record.totalBets += std::int64_t{e.amount} - before;
    announce(e);
    return true;
}

bool TableModel::apply(const RoundStarted& e) {
    phase = e.phase;
    canBet = true;
    announce(e);
    return true;
}

bool TableModel::apply(const BetsClosed& e) {
    canBet = false;
    announce(e);
    return true;
}

bool TableModel::apply(const BetPlaced& e) {
    SeatState* s = seat(e.seat);
    if (!s || e.amount <= 0) return false;
    // A seat never stakes more than it holds, whoever sent the chip.
    if (s->record.money < e.amount) return false;
    const std::int32_t held = s->bet(e.line);
    // Written as a subtraction so that the test itself cannot overflow; the amount is known to be
    // positive here.
    if (held > std::numeric_limits<std::int32_t>::max() - e.amount) return false;
    s->book[e.line] = held + e.amount;
    s->record.totalBets += e.amount;
    s->record.money -= e.amount;
    announce(e);
    return true;
}

bool TableModel::apply(const BetRefused& e) {
    SeatState* s = seat(e.seat);
    if (!s || e.amount <= 0) return false;
    // No more comes back than the line holds: refusing 50 on a line with 30 returns 30.
    const std::int32_t taken = std::min(e.amount, s->bet(e.line));
    if (taken <= 0) return false;
    s->book[e.line] -= taken;
    s->record.totalBets -= taken;
    credit(s->record.money, taken);
    announce(e);
    return true;
}

std::int64_t TableModel::apply(const LineCleared& e) {
    SeatState* s = seat(e.seat);
    if (!s) return 0;
    const std::int64_t held = takeLine(s->book, e.line);
    credit(s->record.money, held);
    s->record.totalBets -= held;
    announce(e);
    return held;
}

bool TableModel::apply(const DiceRolled& e) {
    lastDice = std::pair{e.dice1, e.dice2};
    canBet = false;
    announce(e);
    return true;
}

SettledSeat TableModel::apply(const SeatSettled& e) {
    SettledSeat out;
    SeatState* s = seat(e.seat);
    if (!s) return out;
    out.applied = true;
    CrapsPlayer3D& r = s->record;
    r.totalWins = 0;
    r.RoundTotalWins = 0;
    // Stakes are pushed in list order, one per entry, so lostStakes[i] belongs to lists.lost[i];
    // the other lists work alike. A line named twice yields 0 the second time.
    for (const auto& [line, amount] : e.lists.lost) {
        const std::int64_t stake = takeLine(s->book, line);
        out.lostStakes.push_back(stake);
        out.roundBets += stake;
    }
    for (const auto& [line, amount] : e.lists.won) {
        const std::int64_t stake = takeLine(s->book, line);
        out.wonStakes.push_back(stake);
        // The won amount includes the stake: a stake of 10 with amount 25 adds 15 to roundWins and
        // 25 to paid, totalWins and money.
        out.roundWins += amount - stake;
        out.paid += amount;
        credit(r.totalWins, amount);
        credit(r.money, amount);
    }
    for (const auto& [line, to] : e.lists.pushed) {
        const std::int64_t stake = takeLine(s->book, line);
        out.pushedStakes.push_back(stake);
        out.paid += stake;
        credit(r.money, stake);
    }
    // A move replaces what its target held: the target was settled on the same roll.
    for (const auto& [from, to] : e.lists.moved) {
        const std::int64_t held = takeLine(s->book, from);
        s->book[to] = static_cast<std::int32_t>(held);
        out.movedAmounts.push_back(held);
    }
    r.RoundTotalWins += out.roundWins;
    // Summing the book again keeps the total right even when a move has replaced chips on its
    // target.
    r.totalBets = bookTotal(s->book);
    announce(e);
    return out;
}

bool TableModel::apply(const PhaseSet& e) {
    phase = e.phase;
    announce(e);
    return true;
}

bool TableModel::apply(const MoneySynced& e) {
    SeatState* s = seat(e.seat);
    if (!s) return false;
    s->record.money = e.money;
    announce(e);
    return true;
}

bool TableModel::apply(const LevelSynced& e) {
    SeatState* s = seat(e.seat);
    if (!s) return false;
    s->record.level = e.level;
    announce(e);
    return true;
}

void TableModel::apply(const TableEvent& e) {
    // The visit picks the overload for the concrete event, which makes the one announcement; its
    // result is dropped. An event type added to the variant needs its own overload, or it would
    // convert back to TableEvent and recurse without end.
    std::visit([this](const auto& event) { (void)apply(event); }, e);
}

}  // namespace bs::table

// The state of one table as plain data: the seats with their money, books and totals, the phase,
// whether bets are open, the table limit and the chip values. No widgets, no animation: both
// tables and the game server hold one, apply every event to it at once, and (at the tables) let
// the seat objects animate afterwards.
//
// Money: a seat's `money` is what it holds off the layout. A booked chip leaves it at once and a
// settled win, push or clear returns at once; the seat objects only show the chips travelling.
// So money + totalBets is the seat's whole stake at any moment.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "rules/bet_book.h"
#include "rules/dealer.h"
#include "rules/phase.h"
#include "table/bet_check.h"
#include "table/craps_player_3d.h"
#include "table/table_mode.h"

namespace bs::table {

// Seats 0 to 3 sit at the table (0 is the local player at a client); the seat table keeps one
// more record, index 4, that no seat object shows.
inline constexpr int kSeatCount = 4;
inline constexpr int kRecordCount = 5;

struct SeatState {
    CrapsPlayer3D record;
    rules::BetBook book;

    std::int32_t bet(std::string_view line) const;
};

// ---- events ----

// A seat is taken by a player (a table's information, a join): its chips go at once, without
// touching money, and it gets the record.
struct SeatTaken {
    int seat = 0;
    CrapsPlayer3D record;
};
// A player leaves: the seat's chips go at once and its record is reset.
struct SeatLeft {
    int seat = 0;
};
// Every chip of a seat taken off the layout at once, back to its money (a new table state, an
// empty seat).
struct SeatCleared {
    int seat = 0;
};
// A bet already on the table when the table's state arrives: booked without touching money.
struct BetRestored {
    int seat = 0;
    std::string line;
    std::int32_t amount = 0;
};
// A round opens in `phase`: bets are taken.
struct RoundStarted {
    rules::Phase phase;
};
// The betting clock ran out.
struct BetsClosed {};
// A chip booked on a line (checked by validateBet at the seat's own table, relayed by the server
// for the others): it leaves the seat's money at once.
struct BetPlaced {
    int seat = 0;
    std::string line;
    std::int32_t amount = 0;
};
// A booked chip taken back (the server refused or corrected it): the line and the money are as
// if it had never been placed.
struct BetRefused {
    int seat = 0;
    std::string line;
    std::int32_t amount = 0;
};
// A line taken down: its chips go back to the seat's money.
struct LineCleared {
    int seat = 0;
    std::string line;
};
// The dice of the roll: bets close.
struct DiceRolled {
    int dice1 = 0;
    int dice2 = 0;
};
// One seat's settled lines (the kept entries, see keptEntries), applied in the order losses,
// wins, pushes, moves.
struct SeatSettled {
    int seat = 0;
    rules::SettlementLists lists;
};
// The phase after a settled roll.
struct PhaseSet {
    rules::Phase phase;
};
// The server's word on a seat's money or level.
struct MoneySynced {
    int seat = 0;
    std::int64_t money = 0;
};
struct LevelSynced {
    int seat = 0;
    std::int64_t level = 0;
};

using TableEvent = std::variant<SeatTaken, SeatLeft, SeatCleared, BetRestored, RoundStarted, BetsClosed, BetPlaced, BetRefused,
                                LineCleared, DiceRolled, SeatSettled, PhaseSet, MoneySynced, LevelSynced>;

// What applying a settlement did to one seat, with the stake of every kept entry as the book
// held it when its turn came (what the seat object shows flying).
struct SettledSeat {
    bool applied = false;
    std::vector<std::int64_t> lostStakes, wonStakes, pushedStakes, movedAmounts;
    std::int64_t roundBets = 0;  // stakes of the lost lines
    std::int64_t roundWins = 0;  // profit of the won lines (paid less stake)
    std::int64_t paid = 0;       // back into the seat's money: won amounts and pushed stakes
};

class TableModel {
public:
    explicit TableModel(TableMode mode = TableMode::Offline) : mode_(mode) {}

    TableMode mode() const { return mode_; }

    rules::Phase phase = rules::Phase::comeOut();
    bool canBet = false;
    // The most one seat may have on the table at once.
    std::int64_t upperLimit = 0;
    std::array<std::int64_t, 4> chipValues{};
    std::optional<std::pair<int, int>> lastDice;

    std::array<SeatState, kRecordCount> seats{};

    // The seat at an index (0 to 4), or null.
    SeatState* seat(int index);
    const SeatState* seat(int index) const;
    // The first index whose token equals `token` ignoring case; -1 if none.
    int seatOf(std::string_view token) const;

    BetCheck validateBet(int seat, std::string_view line, std::int64_t chip) const {
        return table::validateBet(*this, seat, line, chip);
    }
    // The "Not Enough Chips" rule: offline a seat with no money; at the multiplayer table also
    // one whose money is below the chip.
    bool outOfChips(int seat, std::int64_t chip) const;

    // Each returns whether the event changed anything; an event for a seat that is not there,
    // or that the seat's book or money cannot carry, changes nothing.
    bool apply(const SeatTaken& e);
    bool apply(const SeatLeft& e);
    // The amount returned to the seat's money.
    std::int64_t apply(const SeatCleared& e);
    bool apply(const BetRestored& e);
    bool apply(const RoundStarted& e);
    bool apply(const BetsClosed& e);
    bool apply(const BetPlaced& e);
    bool apply(const BetRefused& e);
    // The amount returned (0 when the line held nothing).
    std::int64_t apply(const LineCleared& e);
    bool apply(const DiceRolled& e);
    SettledSeat apply(const SeatSettled& e);
    bool apply(const PhaseSet& e);
    bool apply(const MoneySynced& e);
    bool apply(const LevelSynced& e);
    void apply(const TableEvent& e);

    // Told of every event after it has changed the model, in order (a game server passes them
    // on; a test replays them). A copy of the model starts with no listener.
    struct EventTap {
        std::function<void(const TableEvent&)> listener;
        EventTap() = default;
        EventTap(const EventTap&) {}
        EventTap& operator=(const EventTap&) { return *this; }
    };
    EventTap onApplied;

private:
    template <class Event>
    void announce(const Event& e) {
        if (onApplied.listener) onApplied.listener(TableEvent{e});
    }

    TableMode mode_;
};

// The sum of a book's lines, in 64 bits.
std::int64_t bookTotal(const rules::BetBook& book);

// The kept part of a settlement: lost and won lines of at least 1 chip, every move and push.
rules::SettlementLists keptEntries(const rules::SettlementLists& lists);

}  // namespace bs::table

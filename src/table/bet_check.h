// The one check of a chip put on a line, shared by both tables and the game server: bets open,
// the line open in the phase, the table limit, the odds limits, the seat's money (chips already
// in flight included) and a whole positive amount. The table turns a refusal into its message;
// the server turns it into its answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bs::table {

class TableModel;

// Why a chip was not booked, in the order the checks run.
enum class BetRefusal {
    None,            // booked
    NoSeat,          // no active seat at that index
    BetsClosed,      // the round is not taking bets
    LineClosed,      // the line takes no chips in this phase (or names no betting spot)
    TableLimit,      // the seat's total on the table would pass the table limit
    MaxOdds,         // an odds line would pass its limit (also a pass or don't pass tap without a base bet during a point)
    NotEnoughMoney,  // the chip is not below the seat's money
    BadAmount,       // not a positive amount a line can hold
};

struct BetCheck {
    BetRefusal refusal = BetRefusal::None;
    // The line the chip is booked under: a side strip under its main line, and with a point on
    // the pass and don't pass lines under their odds.
    std::string line;
    // The seat is out of chips: the table shows the "Not Enough Chips" dialog and the tap goes
    // on (to its refusal or its booking).
    bool outOfChips = false;

    bool accepted() const { return refusal == BetRefusal::None; }
};

// The table's message for a refusal and how long it shows; empty for refusals that the layout
// never lets a tap reach (closed lines, bad amounts, no seat) and for an accepted chip.
std::string_view refusalText(BetRefusal refusal);
float refusalSeconds(BetRefusal refusal);
// A short name for logs and the server's answers ("bets_closed", "max_odds", ...).
std::string_view refusalName(BetRefusal refusal);

// The dialog text of a seat out of chips.
inline constexpr const char* kNotEnoughChips =
    "Not Enough Chips\nTry Collectiong chips from bonus or  watching video and collecting daily spin";

// The line a tap on `region` books a chip under in the phase: "passlineside" and
// "dontpasslineside" stack on and are settled as their main lines; with a point on, the pass
// and don't pass lines take odds.
std::string bookedLine(std::string_view region, int marker);

// Whether `line` (a booked line) takes new chips for `seat` in the model's phase.
bool lineOpen(const TableModel& model, int seat, std::string_view line);

// Checks one chip of `chip` on the region `line` for `seat`.
BetCheck validateBet(const TableModel& model, int seat, std::string_view line, std::int64_t chip);

}  // namespace bs::table

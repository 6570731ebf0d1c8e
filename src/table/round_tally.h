// What both tables make of a settled roll for the local player, and of a whole visit: the bet and
// win statistics of the profile, the win rate, the net gain label with its colour, and the chip
// ledger of the visit that the autoplays check. The offline round driver and the multiplayer
// session call the same steps, so a roll counts alike at either table.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "rules/phase.h"
#include "table/table_model.h"

namespace bs {

// Every chip that moved between the local seat's money and the layout during a visit. What the
// player holds at the end is what they brought, less `staked`, plus `returned` and `bonuses`;
// and, counted by results, less `lost`, plus `winnings` and `bonuses`.
struct VisitLedger {
    std::int64_t staked = 0;      // chips put on lines
    std::int64_t returned = 0;    // chips paid back: wins with their stakes, pushes, clears, credit-back
    std::int64_t bonuses = 0;     // level-up bonuses
    std::int64_t creditBack = 0;  // the part of `returned` given back when the table closed
    std::int64_t lost = 0;        // stakes of lost lines
    std::int64_t winnings = 0;    // profit of won lines (paid less stake)
    int rounds = 0;               // rounds rolled and settled
    int rolls = 0;                // rolls presented

    // The local seat's settlement of one roll.
    void countSettled(const table::SettledSeat& local);
    // Whether a visit that began with `start` chips may end with `final`, counted both ways.
    bool addsUp(std::int64_t start, std::int64_t final) const;
};

namespace tally {

// The seat as it stands once the roll of `dice1` and `dice2`, thrown in `phase`, is settled by
// the same dealer and kept entries the settlement applies: what leaving gives while the dice are
// out but the roll is not yet settled. A seat that is not seated stays as it is.
table::SeatState seatAfterRoll(const table::SeatState& seat, rules::Phase phase, int dice1, int dice2);

// The stake of the roll (the local seat's chips on the table when it settles): the day's amount
// bet, the statistics' largest bet and total bet.
void countBets(std::int64_t bets);
// What the roll paid the local seat (stakes included): the day's amount won, the statistics'
// largest win and total won.
void countWins(std::int64_t wins);
// The statistics' win rate: total won × 100 / total bet in whole percent, "0" with nothing bet;
// worked out wide, so that no total can overflow it.
void setWinRate();

// The net gain label for round bets B and winnings W: "Net Gain: -$…" in red when W < B,
// "Net Gain: $0" in white when they are equal, "Net Gain: +$…" in green when W > B.
std::string netGainText(std::int64_t bets, std::int64_t winnings);
engine::Color netGainColour(std::int64_t bets, std::int64_t winnings);
// Shows the label (either may be missing).
void showNetGain(engine::GameObject* label, engine::Text* text, std::int64_t bets, std::int64_t winnings);

}  // namespace tally
}  // namespace bs

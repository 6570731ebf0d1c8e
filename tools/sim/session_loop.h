// The roll loop of one simulated session, a template over the strategy and the dice so that a
// strategy played on fair dice runs without a virtual call per roll.
#pragma once

#include <cstdint>

#include "rules/phase.h"
#include "rules/settlement.h"
#include "sim/session_totals.h"
#include "sim/sim_seat.h"

namespace bs::sim {

// Plays `rolls` rolls at a fresh seat: bets, dice, settlement, the phase moved on; a seven-out
// ends the shooter's hand. Chips still on the table after the last roll are given back and the
// hand open then is closed, as leaving a table does.
template <class StrategyType, class Dice>
SessionTotals playSession(StrategyType& strategy, Dice& dice, std::int64_t rolls, std::int64_t tableLimit) {
    SessionTotals totals;
    SimSeat seat(tableLimit);
    rules::CompactSettlement settlement;
    rules::Phase phase = rules::Phase::comeOut();
    bool handOpen = false;
    std::int64_t comeOutRolls = 0;

    for (std::int64_t i = 0; i < rolls; ++i) {
        strategy.placeBets(phase, seat);
        const auto [dice1, dice2] = dice.rollAt(seat, phase);
        comeOutRolls += phase.isComeOutRoll;
        handOpen = true;

        rules::settle(seat.book(), phase, dice1, dice2, {}, settlement);
        seat.apply(settlement);
        dice.settled(settlement);

        const int total = dice1 + dice2;
        const bool sevenOut = !phase.isComeOutRoll && total == 7;
        phase = rules::phaseAfterRoll(phase, total);
        if (sevenOut) {
            totals.hands.closeHand(seat.staked(), seat.returned());
            handOpen = false;
        }
    }

    seat.refundAll();
    if (handOpen) totals.hands.closeHand(seat.staked(), seat.returned());

    totals.rolls = rolls;
    totals.comeOutRolls = comeOutRolls;
    totals.pointRolls = rolls - comeOutRolls;
    totals.staked = seat.staked();
    totals.returned = seat.returned();
    totals.bankrollChange = seat.bankrollChange();
    totals.overflowed = seat.overflowed();
    return totals;
}

}  // namespace bs::sim

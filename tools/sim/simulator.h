// One simulated session: a strategy plays a number of rolls at one seat, and the session's
// accounting, phase counts and house edge with its confidence interval.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "sim/dice_source.h"
#include "sim/strategies.h"

namespace bs::sim {

struct RunResult {
    std::int64_t rolls = 0;
    std::int64_t shooters = 0;
    std::int64_t staked = 0;
    std::int64_t returned = 0;
    std::int64_t bankrollChange = 0;
    std::int64_t comeOutRolls = 0;
    std::int64_t pointRolls = 0;
    // (staked - returned) / staked; none when nothing was staked.
    std::optional<double> edge;
    // 95% interval of the edge from the spread between shooters; none with fewer than two.
    std::optional<std::pair<double, double>> ci95;
    double seconds = 0;
};

// Plays `rolls` rolls. Each shooter's hand ends with a seven-out, and the books of every
// strategy are empty then, so hands are independent samples: the edge is their ratio estimate
// (chips lost over chips staked) and its variance comes from the per-hand results by the delta
// method. Chips still on the table after the last roll are given back, as leaving a table does.
RunResult runSimulation(Strategy& strategy, DiceSource& dice, std::int64_t rolls, std::int64_t tableLimit);

}  // namespace bs::sim

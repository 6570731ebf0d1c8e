// Simulated sessions: a strategy plays a number of rolls at one seat, on one thread or split
// over several, and the run's accounting, phase counts and house edge with its confidence
// interval.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "sim/dice_source.h"
#include "sim/run_options.h"
#include "sim/session_totals.h"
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
    int threads = 1;
    // A total passed 64 bits; the figures above are not to be trusted.
    bool overflowed = false;
};

// Plays `rolls` rolls as one session. Each shooter's hand ends with a seven-out, and the books
// of every strategy are empty then, so hands are independent samples: the edge is their ratio
// estimate (chips lost over chips staked) and its variance comes from the per-hand results by
// the delta method. Chips still on the table after the last roll are given back, as leaving a
// table does.
RunResult runSimulation(Strategy& strategy, DiceSource& dice, std::int64_t rolls, std::int64_t tableLimit);

// The run the options ask for, split over `options.threads` threads (never more threads than
// rolls). Thread k plays its share of the rolls as a session of its own on the k-th stream of
// the seed (Xoshiro256StarStar::stream), the first `rolls % threads` threads one roll more than
// the others; the sessions' totals and hand sums are merged in thread order. So the same seed
// and thread count give the same report, and one thread gives the one-session run above. The
// options must name a known strategy and dice.
RunResult runSimulation(const RunOptions& options);

// The totals as a report: the edge and its interval from the merged sums.
RunResult resultOf(const SessionTotals& totals);

}  // namespace bs::sim

// Running simulated sessions, on one thread or split over several, and the run's report.
#include "sim/simulator.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace bs::sim {

// Plays a strategy for a number of rolls and turns the counts into a report. Both runSimulation
// overloads end in resultOf, which works out the edge from SessionTotals and leaves the timing to
// them. The overload taking options plays its shares separately and merges their totals before any
// ratio is taken.
RunResult resultOf(const SessionTotals& totals) {
    RunResult result;
    result.rolls = totals.rolls;
    result.shooters = totals.hands.hands();
    result.staked = totals.staked;
    result.returned = totals.returned;
    result.bankrollChange = totals.bankrollChange;
    result.comeOutRolls = totals.comeOutRolls;
    result.pointRolls = totals.pointRolls;
    // Without a stake the edge stays empty, avoiding a division by zero. Staking 200 and getting
    // 190 back gives 0.05.
    if (result.staked > 0) {
        result.edge = static_cast<double>(result.staked - result.returned) / static_cast<double>(result.staked);
    }
    result.ci95 = totals.hands.interval95();
    result.overflowed = totals.overflowed;
    return result;
}

RunResult runSimulation(Strategy& strategy, DiceSource& dice, std::int64_t rolls, std::int64_t tableLimit) {
    const auto start = std::chrono::steady_clock::now();
    const SessionTotals totals = strategy.play(dice, rolls, tableLimit);
    const auto stop = std::chrono::steady_clock::now();
    RunResult result = resultOf(totals);
    result.seconds = std::chrono::duration<double>(stop - start).count();
    return result;
}

RunResult runSimulation(const RunOptions& options) {
    // The inner max keeps the upper bound at 1 or more, as clamp needs: 0 rolls on 8 threads gives
    // one thread.
    const std::int64_t threads = std::clamp<std::int64_t>(options.threads, 1, std::max<std::int64_t>(1, options.rolls));
    std::vector<SessionTotals> sessions(static_cast<std::size_t>(threads));

    // Each thread makes its own strategy and dice, so nothing is shared while the rolls run.
    auto playShare = [&](std::int64_t k) {
        // Ten rolls on four threads split as 3, 3, 2 and 2.
        const std::int64_t rolls = options.rolls / threads + (k < options.rolls % threads ? 1 : 0);
        auto strategy = makeStrategy(options.strategy, options.stake);
        std::string error;
        auto dice = makeDiceSource(options.dice, options.seed, static_cast<std::uint64_t>(k), error);
        if (!strategy || !dice) return;
        // Each share writes only its own slot of a vector sized beforehand, so no lock is needed.
        sessions[static_cast<std::size_t>(k)] = strategy->play(*dice, rolls, options.tableLimit);
    };

    const auto start = std::chrono::steady_clock::now();
    if (threads == 1) {
        playShare(0);
    } else {
        std::vector<std::thread> workers;
        workers.reserve(static_cast<std::size_t>(threads));
        for (std::int64_t k = 0; k < threads; ++k) workers.emplace_back(playShare, k);
        for (std::thread& worker : workers) worker.join();
    }
    const auto stop = std::chrono::steady_clock::now();

    SessionTotals merged;
    // Floating-point sums depend on the order of addition, so merging by index, not by finishing
    // time, keeps the report repeatable.
    for (const SessionTotals& session : sessions) merged.merge(session);
    RunResult result = resultOf(merged);
    result.seconds = std::chrono::duration<double>(stop - start).count();
    result.threads = static_cast<int>(threads);
    return result;
}

}  // namespace bs::sim

// Simulator rolls per second for each strategy on fair dice (pass line with odds is the target),
// against the two-dice generator alone, on one core and split over every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "sim/simulator.h"
#include "sim/strategies.h"

namespace {

constexpr std::int64_t kRolls = 1'000'000;

// The floor of a roll's cost: one draw of the 36 pairs, nothing settled.
void BM_TwoDiceGenerator(benchmark::State& state) {
    bs::sim::FairDice dice(12345);
    for (auto _ : state) {
        int sum = 0;
        for (std::int64_t i = 0; i < kRolls; ++i) {
            const auto [a, b] = dice.roll();
            sum += a + b;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRolls);
}
BENCHMARK(BM_TwoDiceGenerator)->Unit(benchmark::kMillisecond);

void BM_SimulatorRolls(benchmark::State& state, const char* strategyName) {
    auto strategy = bs::sim::makeStrategy(strategyName, 10);
    bs::sim::FairDice dice(12345);
    for (auto _ : state) {
        const bs::sim::RunResult result = bs::sim::runSimulation(*strategy, dice, kRolls, 1'000'000'000);
        benchmark::DoNotOptimize(result.returned);
    }
    state.SetItemsProcessed(state.iterations() * kRolls);
}
BENCHMARK_CAPTURE(BM_SimulatorRolls, pass_odds, "pass-odds")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimulatorRolls, dontpass_odds, "dontpass-odds")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimulatorRolls, iron_cross, "iron-cross")->Unit(benchmark::kMillisecond);

// A whole run of pass line with odds split over N threads, timed on the wall clock; the
// counters give rolls per second in all and per core.
void BM_SimulatorThreads(benchmark::State& state) {
    bs::sim::RunOptions options;
    options.strategy = "pass-odds";
    options.seed = 12345;
    options.threads = static_cast<int>(state.range(0));
    options.rolls = kRolls * 20 * options.threads;
    for (auto _ : state) {
        const bs::sim::RunResult result = bs::sim::runSimulation(options);
        benchmark::DoNotOptimize(result.returned);
    }
    const double rolls = static_cast<double>(state.iterations() * options.rolls);
    state.counters["rolls_per_second"] = benchmark::Counter(rolls, benchmark::Counter::kIsRate);
    state.counters["rolls_per_second_per_core"] = benchmark::Counter(rolls / options.threads, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatorThreads)
    ->Arg(1)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// Simulator rolls per second for each strategy on fair dice (pass line with odds is the target).
#include <benchmark/benchmark.h>

#include "sim/simulator.h"
#include "sim/strategies.h"

namespace {

void BM_SimulatorRolls(benchmark::State& state, const char* strategyName) {
    constexpr std::int64_t kRolls = 1'000'000;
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

}  // namespace

// Settlements per second of a book with chips on every line, through the compact core and
// through the dealer's text-keyed lists.
#include <benchmark/benchmark.h>

#include "rules/dealer.h"
#include "rules/settlement.h"

namespace {

using namespace bs::rules;

// Cycles through all 36 dice pairs in both phases so every family's branches are taken.
struct RollCycle {
    int step = 0;
    void next(int& d1, int& d2, Phase& phase) {
        d1 = step % 6 + 1;
        d2 = (step / 6) % 6 + 1;
        phase = (step / 36) % 2 == 0 ? Phase::comeOut() : Phase::point(6);
        step = (step + 1) % 72;
    }
};

void BM_SettleFullCompactBook(benchmark::State& state) {
    CompactBook book;
    for (std::size_t i = 0; i < kLineCount; ++i) book.set(static_cast<LineId>(i), 10);
    CompactSettlement result;
    RollCycle cycle;
    for (auto _ : state) {
        int d1, d2;
        Phase phase;
        cycle.next(d1, d2, phase);
        settle(book, phase, d1, d2, {3, 7}, result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettleFullCompactBook);

void BM_DealerFullBook(benchmark::State& state) {
    BetBook book;
    for (std::size_t i = 0; i < kLineCount; ++i) book[std::string(lineKey(static_cast<LineId>(i)))] = 10;
    Dealer dealer;
    RollCycle cycle;
    for (auto _ : state) {
        int d1, d2;
        Phase phase;
        cycle.next(d1, d2, phase);
        dealer.SetCurrentTableSettings(phase.isComeOutRoll, phase.marker);
        benchmark::DoNotOptimize(&dealer.rollForPlayer(book, d1, d2));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DealerFullBook);

}  // namespace

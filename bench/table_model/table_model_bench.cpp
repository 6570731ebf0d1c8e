// What a game server pays per bet and per roll on the table model: one validateBet, one booked
// chip, and one four-seat settlement applied.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "rules/dealer.h"
#include "table/table_model.h"

namespace {

using namespace bs;

// Opens the model on point 6 with every seat taken. The money of one billion per seat and the
// equal upper limit dwarf the bets of 10 and 100 used below.
table::TableModel pointTable() {
    table::TableModel model(TableMode::Multiplayer);
    model.upperLimit = 1'000'000'000;
    for (int seat = 0; seat < table::kSeatCount; ++seat) {
        CrapsPlayer3D record;
        record.token = "seat" + std::to_string(seat);
        record.active = true;
        record.money = 1'000'000'000;
        model.apply(table::SeatTaken{seat, record});
    }
    model.apply(table::RoundStarted{rules::Phase::point(6)});
    return model;
}

// Two bets are booked before timing starts, so the four taps meet a book that holds a pass line
// and a come bet on 8. The mask `& 3` cycles through the taps because the array length is a power
// of two.
void BM_ValidateBet(benchmark::State& state) {
    table::TableModel model = pointTable();
    model.apply(table::BetPlaced{0, "passline", 100});
    model.apply(table::BetPlaced{0, "come8", 100});
    const std::array<const char*, 4> taps = {"passline", "comeodds8", "field", "hard10"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.validateBet(0, taps[i++ & 3], 10));
    }
}
BENCHMARK(BM_ValidateBet);

// Each iteration books a chip and then refuses the same one, so the reported time covers both
// events.
void BM_BetPlaced(benchmark::State& state) {
    table::TableModel model = pointTable();
    for (auto _ : state) {
        model.apply(table::BetPlaced{1, "field", 10});
        model.apply(table::BetRefused{1, "field", 10});
    }
}
BENCHMARK(BM_BetPlaced);

// Four seats with a dozen lines each, settled and applied, then booked again.
void BM_SettleFourSeats(benchmark::State& state) {
    table::TableModel model = pointTable();
    const std::array<const char*, 12> lines = {"passline", "passlineodds", "field", "big6", "big8", "hard6",
                                               "hard8", "prop7", "buy4", "lay10", "come", "dontcome"};
    rules::Dealer dealer;
    dealer.SetCurrentTableSettings(false, 6);
    int roll = 0;
    for (auto _ : state) {
        // Booking sits inside the timed loop, so its cost is part of the result.
        for (int seat = 0; seat < table::kSeatCount; ++seat)
            for (const char* line : lines) model.apply(table::BetRestored{seat, line, 10});
        // Walks all 36 dice pairs in turn and then repeats: roll 7 gives d1 = 1 + 1 = 2 and d2 = 1
        // + 1 = 2.
        const int d1 = 1 + roll % 6, d2 = 1 + (roll / 6) % 6;
        ++roll;
        for (int seat = 0; seat < table::kSeatCount; ++seat) {
            const auto kept = table::keptEntries(dealer.rollForPlayer(model.seats[static_cast<std::size_t>(seat)].book, d1, d2));
            benchmark::DoNotOptimize(model.apply(table::SeatSettled{seat, kept}));
        }
    }
}
BENCHMARK(BM_SettleFourSeats);

}  // namespace

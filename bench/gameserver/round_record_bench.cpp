// The round record's cost: what a table pays to hand a roll over (it never waits for the disk),
// what the writer pays per line (JSON and its hash), and what verify pays per line.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "round_record.h"
#include "rules/fair_dice.h"

namespace bs::game {
namespace {

// Times the steps of a roll's record separately, all on the same four-seat entry built here. The
// commitment and the dice are computed from one fixed seed and the payouts from those dice, so the
// entry is consistent and equal in each run. Folders, the recorder and sample lines are prepared
// outside the timed loops.
rules::RoundEntry fourSeats() {
    rules::RoundEntry entry;
    entry.table = "Lucky Seven";
    entry.round = 1234;
    entry.time = "2027-01-04T05:00:00.000Z";
    entry.seed = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
    entry.commit = rules::commitmentOf(entry.seed);
    std::tie(entry.dice1, entry.dice2) = rules::diceFromSeed(entry.seed);
    for (int seat = 0; seat < 4; ++seat) {
        rules::RecordSeat s;
        s.token = std::to_string(10000 + seat);
        s.bets = {{"passline", 100}, {"passlineodds", 200}, {"field", 50}, {"come6", 25}, {"hard8", 10}};
        s.payouts = rules::payoutsFor(s.bets, entry.phase, entry.dice1, entry.dice2);
        s.moneyBefore = 10000;
        s.moneyAfter = 10000;
        // Adds the payouts to the 10000 the seat started with, so the two money fields differ by
        // exactly their sum.
        for (const auto& [line, amount] : s.payouts) s.moneyAfter += amount;
        entry.seats.push_back(std::move(s));
    }
    return entry;
}

void BM_TableHandsARollOver(benchmark::State& state) {
    // The process id keeps two runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("bs-record-bench-" + std::to_string(::getpid()));
    {
        RoundRecorder recorder([](const std::string&) {});
        RoundRecorder::Options options;
        options.folder = folder;
        // After SkipWithError the timed loop below makes no passes, so nothing is appended.
        if (!recorder.open(options).empty()) state.SkipWithError("cannot open the record");
        const rules::RoundEntry entry = fourSeats();
        for (auto _ : state) recorder.append(entry);
        recorder.close();
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableHandsARollOver);

void BM_WriterMakesALine(benchmark::State& state) {
    const rules::RoundEntry entry = fourSeats();
    std::string prev(rules::kFirstPrev);
    // Each hash becomes the next line's previous hash, so the lines form a chain as in a growing
    // record.
    for (auto _ : state) prev = rules::recordLine(entry, prev).hash;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriterMakesALine);

void BM_VerifyChecksALine(benchmark::State& state) {
    const std::string line = rules::recordLine(fourSeats(), rules::kFirstPrev).text;
    // DoNotOptimize keeps the otherwise unused result, and with it the check, from being optimised
    // away.
    for (auto _ : state) benchmark::DoNotOptimize(rules::checkRecordLine(line));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerifyChecksALine);

}  // namespace
}  // namespace bs::game

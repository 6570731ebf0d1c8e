// The simulator's house dice: the same choice as the table's, with the counters and the book's
// remembered lines kept as the table keeps them.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "rules/settlement.h"
#include "sim/dice_source.h"
#include "sim/house_dice_source.h"
#include "sim/sim_seat.h"
#include "sim/simulator.h"
#include "sim/strategies.h"

namespace bs::sim {
namespace {

using rules::LineId;

void settleOn(SimSeat& seat, DiceSource& dice, rules::Phase phase, int d1, int d2) {
    rules::CompactSettlement settlement;
    rules::settle(seat.book(), phase, d1, d2, {}, settlement);
    seat.apply(settlement);
    dice.settled(settlement);
}

TEST(SimHouseDiceTest, ChosenByName) {
    std::string error;
    EXPECT_NE(makeDiceSource("house", 1, error), nullptr);
    EXPECT_EQ(makeDiceSource("loaded", 1, error), nullptr);
    EXPECT_NE(error.find("'fair' and 'house'"), std::string::npos) << error;
}

TEST(SimHouseDiceTest, CountersComeFromTheSettlements) {
    HouseDiceSource dice(7);
    SimSeat seat(1'000'000);
    const rules::Phase comeOut = rules::Phase::comeOut();
    seat.place(LineId::Field, 10);
    dice.rollAt(seat, comeOut);
    settleOn(seat, dice, comeOut, 3, 4);  // the field loses on 7
    EXPECT_EQ(dice.house().loseCounter, 1);
    EXPECT_EQ(dice.house().interim_rounds, 1);
    seat.place(LineId::Field, 10);
    dice.rollAt(seat, comeOut);
    settleOn(seat, dice, comeOut, 1, 2);  // and wins on 3
    EXPECT_TRUE(dice.house().win);
    EXPECT_EQ(dice.house().interim_rounds, 0);
    EXPECT_EQ(dice.house().loseCounter, 0);  // the win ended the streak
}

// Only the lines that hold chips when the dice are chosen can be favoured.
TEST(SimHouseDiceTest, OnlyLinesHoldingChipsAreFavoured) {
    HouseDiceSource dice(11);
    SimSeat seat(1'000'000);
    const rules::Phase comeOut = rules::Phase::comeOut();
    for (int i = 0; i < 6; ++i) {
        seat.place(LineId::Field, 10);
        dice.rollAt(seat, comeOut);
        settleOn(seat, dice, comeOut, 3, 4);  // the field loses six times
    }
    ASSERT_EQ(dice.house().loseCounter, 6);
    seat.place(LineId::Prop11, 10);
    for (int i = 0; i < 20; ++i) {
        const auto [a, b] = dice.rollAt(seat, comeOut);
        EXPECT_EQ(a + b, 11);
    }
}

// Records every roll of the dice it wraps.
class RecordingDice final : public DiceSource {
public:
    explicit RecordingDice(DiceSource& inner) : inner_(inner) {}
    std::pair<int, int> roll() override { return inner_.roll(); }
    std::pair<int, int> rollAt(const SimSeat& seat, rules::Phase phase) override {
        rolls.push_back(inner_.rollAt(seat, phase));
        return rolls.back();
    }
    void settled(const rules::CompactSettlement& s) override { inner_.settled(s); }
    std::vector<std::pair<int, int>> rolls;

private:
    DiceSource& inner_;
};

// A pass-line player meets the lock of the favour path. Before any point, a book without rig
// lines rolls aces; once a point has been on, the table's book holds the hardways at 0, so
// every roll is a pair of 2, 3, 4 or 5: the seven never comes again.
TEST(SimHouseDiceTest, PassLineKeepsRollingAfterALosingStreak) {
    HouseDiceSource dice(1);
    SimSeat seat(1'000'000);
    for (int i = 0; i < 6; ++i) dice.settled([] {
        rules::CompactSettlement s;
        s.lost.push_back({LineId::PassLine, 10});
        return s;
    }());
    seat.place(LineId::PassLine, 10);
    // Nothing the favour path can make win is on the table: ordinary dice, sevens included.
    int sevens = 0;
    for (int i = 0; i < 300; ++i) {
        const auto [a, b] = dice.rollAt(seat, rules::Phase::comeOut());
        sevens += a + b == 7;
    }
    EXPECT_GT(sevens, 20);

    // Whole sessions keep resolving points: sevens and made points both keep coming.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        auto strategy = makeStrategy("pass-odds", 10);
        HouseDiceSource house(seed);
        RecordingDice rolls(house);
        runSimulation(*strategy, rolls, 2'000, 1'000'000'000);
        int late = 0;
        for (std::size_t i = 1'000; i < rolls.rolls.size(); ++i) late += rolls.rolls[i].first + rolls.rolls[i].second == 7;
        EXPECT_GT(late, 100) << "seed " << seed;
    }
}

// The command line: `run --dice house` plays and reports like fair dice, and repeats itself
// for a seed.
TEST(SimHouseDiceTest, CommandLineRunsTheHouseDice) {
    auto run = [](const std::string& args) {
        const std::string command = std::string(BS_SIM_EXECUTABLE) + " " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
        const int status = pipe ? pclose(pipe) : -1;
        return std::make_pair(status, out);
    };
    const auto [status, out] = run("run --strategy any-craps --rolls 5000 --seed 4 --dice house --json");
    ASSERT_EQ(status, 0) << out;
    const auto report = nlohmann::json::parse(out);
    EXPECT_EQ(report["rolls"], 5000);
    EXPECT_EQ(report["staked"], 50000);
    auto again = nlohmann::json::parse(run("run --strategy any-craps --rolls 5000 --seed 4 --dice house --json").second);
    for (const char* key : {"returned", "shooters", "come_out_rolls", "point_rolls"}) EXPECT_EQ(again[key], report[key]) << key;
}

}  // namespace
}  // namespace bs::sim

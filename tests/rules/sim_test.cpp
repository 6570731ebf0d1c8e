// The simulator's parts in-process: the seat's chip flow, the strategies, whole runs (repeatable,
// conserving chips, edges where dice counting puts them), options and settle lines.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "sim/run_options.h"
#include "sim/settle_json.h"
#include "sim/sim_seat.h"
#include "sim/simulator.h"
#include "sim/strategies.h"
#include "sim/xoshiro.h"

namespace bs::sim {
namespace {

using rules::LineId;
using rules::Phase;

// The seat's running total on the table matches its book, and its bankroll its accounting.
void expectConserved(const SimSeat& seat) {
    EXPECT_EQ(seat.onTable(), seat.book().total());
    // Chips on the table count as spent. With 37 staked, 25 returned and 12 still standing, the
    // bankroll change is -12.
    EXPECT_EQ(seat.bankrollChange(), seat.returned() - seat.staked());
}

// The limit covers the whole table and not one line: 60 and 40 on the field use up all 100, so a
// single chip on prop7 is refused. A refused bet must leave the book and the staked total as they
// were.
TEST(SimSeatTest, PlaceRespectsTheTableLimitAndTheLineRange) {
    SimSeat seat(100);
    EXPECT_TRUE(seat.place(LineId::Field, 60));
    EXPECT_TRUE(seat.place(LineId::Field, 40));  // exactly at the limit
    EXPECT_FALSE(seat.place(LineId::Prop7, 1));
    EXPECT_FALSE(seat.place(LineId::Prop7, 0));
    EXPECT_EQ(seat.book().get(LineId::Field), 100);
    EXPECT_EQ(seat.staked(), 100);

    // The limit is far above 32 bits here, so the second bet can be refused only for overflowing
    // its line. The shift needs the 64-bit type, since 1 << 40 does not fit an int.
    SimSeat big(std::int64_t{1} << 40);
    EXPECT_TRUE(big.place(LineId::Field, 2'147'483'647));
    EXPECT_FALSE(big.place(LineId::Field, 1));  // the line holds 32 bits
}

// The point is 8 and the roll is 6, so the standing come bet wins and the new one travels. The 30
// on come6 returns 60 and its odds, at 6 to 5, return 66, which makes 126. The 10 from the come
// line then lands on the emptied come6. Moving first would mix it with the 30, and clearing the
// winner would wipe it out.
TEST(SimSeatTest, ApplyPaysTheStandingBetBeforeTheNewComeBetMovesOntoIt) {
    SimSeat seat(1'000'000);
    seat.place(LineId::Come, 10);
    seat.place(LineId::Come6, 30);
    seat.place(LineId::ComeOdds6, 30);
    rules::CompactSettlement s;
    rules::settle(seat.book(), Phase::point(8), 2, 4, {}, s);
    seat.apply(s);
    EXPECT_EQ(seat.book().get(LineId::Come6), 10);
    EXPECT_EQ(seat.book().get(LineId::Come), 0);
    EXPECT_EQ(seat.book().get(LineId::ComeOdds6), 0);
    EXPECT_EQ(seat.returned(), 60 + 66);
    expectConserved(seat);
}

// Twelve on the come-out pushes don't pass and leaves the buy bet standing. Of the 37 staked, 25
// come back at once and 12 stay on the table.
TEST(SimSeatTest, PushReturnsTheStakeAndRefundClearsTheTable) {
    SimSeat seat(1'000'000);
    seat.place(LineId::DontPassLine, 25);
    seat.place(LineId::Buy6, 12);
    rules::CompactSettlement s;
    rules::settle(seat.book(), Phase::comeOut(), 6, 6, {}, s);
    seat.apply(s);
    EXPECT_EQ(seat.returned(), 25);
    EXPECT_EQ(seat.onTable(), 12);
    expectConserved(seat);
    // A refund is booked as returned chips, so bets that were still undecided at the end count
    // neither as won nor as lost.
    seat.refundAll();
    EXPECT_EQ(seat.onTable(), 0);
    EXPECT_EQ(seat.returned(), seat.staked());
    EXPECT_EQ(seat.bankrollChange(), 0);
}

// Full odds are 3 times the line bet on 4 and 10, 4 times on 5 and 6 times less one on 6, so a
// line bet of 10 takes 30, 40 and 50. The come-out call has to go first, since it puts down the
// line bet that the odds stand behind.
TEST(StrategyTest, PassOddsTakesFullOddsOncePerPoint) {
    for (auto [point, odds] : {std::pair{4, 30}, std::pair{5, 40}, std::pair{6, 50}, std::pair{10, 30}}) {
        SimSeat seat(1'000'000);
        auto strategy = makeStrategy("pass-odds", 10);
        strategy->placeBets(Phase::comeOut(), seat);
        EXPECT_EQ(seat.book().get(LineId::PassLine), 10);
        strategy->placeBets(Phase::point(point), seat);
        // A point can last many rolls and the strategy is asked before each, so a second call with
        // the same point must add nothing.
        strategy->placeBets(Phase::point(point), seat);
        EXPECT_EQ(seat.book().get(LineId::PassLineOdds), odds) << point;
        EXPECT_EQ(seat.staked(), 10 + odds);
    }
}

// The line bet of 10 leaves 35 under the limit of 45. The seat refuses a bet that goes over the
// limit as a whole, so the strategy has to cut the odds to what is left before placing them, or it
// would get none.
TEST(StrategyTest, OddsAreCutToTheTableLimit) {
    SimSeat seat(45);
    auto strategy = makeStrategy("dontpass-odds", 10);
    strategy->placeBets(Phase::comeOut(), seat);
    strategy->placeBets(Phase::point(9), seat);
    EXPECT_EQ(seat.book().get(LineId::DontPassLineOdds), 35);
}

// The come-out call must stake nothing, which shows that the strategy looks at the phase and not
// only at empty lines.
TEST(StrategyTest, IronCrossWorksOnlyWithAPointAndRefillsItsBuyBets) {
    SimSeat seat(1'000'000);
    auto strategy = makeStrategy("iron-cross", 10);
    strategy->placeBets(Phase::comeOut(), seat);
    EXPECT_EQ(seat.staked(), 0);
    strategy->placeBets(Phase::point(4), seat);
    EXPECT_EQ(seat.staked(), 40);
    rules::CompactSettlement s;
    rules::settle(seat.book(), Phase::point(4), 3, 3, {}, s);  // buy 6 wins, the field loses
    seat.apply(s);
    strategy->placeBets(Phase::point(4), seat);
    // The 60 is the first 40 plus 10 for the buy bet that was paid and taken down and 10 for the
    // lost field bet. Buy5 was not decided by the six, so it still holds its 10 and is not topped
    // up.
    EXPECT_EQ(seat.staked(), 60);
    EXPECT_EQ(seat.book().get(LineId::Buy6), 10);
    EXPECT_EQ(seat.book().get(LineId::Buy5), 10);
    EXPECT_EQ(seat.book().get(LineId::Field), 10);
}

// Strategy and dice are built anew for each call, so no state passes from one run to the next and
// equal arguments must give equal results. The default limit is high enough to keep the table
// limit out of the way.
RunResult run(std::string_view strategy, std::int64_t rolls, std::uint64_t seed, std::int32_t stake = 10,
              std::int64_t limit = 1'000'000'000) {
    auto s = makeStrategy(strategy, stake);
    FairDice dice(seed);
    return runSimulation(*s, dice, rolls, limit);
}

TEST(SimulatorTest, RunsAreRepeatableAndConserveChips) {
    for (const StrategyInfo& info : kStrategies) {
        for (std::uint64_t seed : {1u, 99u}) {
            const RunResult a = run(info.name, 20'000, seed);
            const RunResult b = run(info.name, 20'000, seed);
            EXPECT_EQ(a.staked, b.staked) << info.name;
            EXPECT_EQ(a.returned, b.returned) << info.name;
            EXPECT_EQ(a.bankrollChange, a.returned - a.staked) << info.name;
            EXPECT_EQ(a.comeOutRolls + a.pointRolls, a.rolls) << info.name;
            EXPECT_GT(a.staked, 0) << info.name;
            // Edge and interval are optional and empty when there is nothing to measure, so they
            // are checked before they are read below.
            ASSERT_TRUE(a.edge && a.ci95) << info.name;
            EXPECT_LE(a.ci95->first, *a.edge);
            EXPECT_GE(a.ci95->second, *a.edge);
        }
        // Two seeds must give different returns. Without this, a generator that ignored its seed
        // would pass the repeat checks above.
        EXPECT_NE(run(info.name, 20'000, 1).returned, run(info.name, 20'000, 2).returned) << info.name;
    }
}

// The seed is fixed, so the test gives the same answer on each run and cannot fail by chance. With
// 360,000 rolls each of the 36 pairs is expected 10,000 times.
TEST(SimulatorTest, FairDiceAreUniformOverThe36Pairs) {
    FairDice dice(7);
    std::array<int, 36> counts{};
    constexpr int kRolls = 360'000;
    for (int i = 0; i < kRolls; ++i) {
        const auto [a, b] = dice.roll();
        // This has to stop the test before the index is formed, because a die outside 1 to 6 could
        // write past the 36 counters.
        ASSERT_TRUE(a >= 1 && a <= 6 && b >= 1 && b <= 6);
        // Ordered pairs get the slots 0 to 35: a 3 and a 4 go to 2 * 6 + 3 = 15, while a 4 and a 3
        // go to 20.
        ++counts[static_cast<std::size_t>((a - 1) * 6 + (b - 1))];
    }
    double chiSquare = 0;
    // Each pair adds its squared distance from 10,000 over 10,000, so a count of 10,100 adds
    // exactly 1.
    for (int c : counts) chiSquare += (c - 10'000.0) * (c - 10'000.0) / 10'000.0;
    // 35 degrees of freedom: 66.6 is the 0.1% tail.
    EXPECT_LT(chiSquare, 66.6);
}

// The house keeps 10 of 360 on the field, an edge of 1/36, and 4 of 36 on any craps, an edge of
// 1/9. The measured edge varies with the seed, so the test asks only that the interval holds the
// exact value.
TEST(SimulatorTest, MeasuredEdgesBracketTheExactOnes) {
    // The field gives back 350 of every 360 staked, any craps 32 of every 36.
    const RunResult field = run("field", 400'000, 5);
    ASSERT_TRUE(field.ci95);
    EXPECT_LT(field.ci95->first, 1.0 / 36);
    EXPECT_GT(field.ci95->second, 1.0 / 36);
    const RunResult craps = run("any-craps", 400'000, 5);
    ASSERT_TRUE(craps.ci95);
    EXPECT_LT(craps.ci95->first, 1.0 / 9);
    EXPECT_GT(craps.ci95->second, 1.0 / 9);
    // A seven-out ends each hand: the hands are about one in 8.5 rolls.
    EXPECT_NEAR(static_cast<double>(field.rolls) / static_cast<double>(field.shooters), 8.53, 0.1);
}

// The limit of 5 is below the stake of 10, so the bets are refused and the run goes on with an
// empty table. The edge is a share of the staked chips and has no value when none were staked.
TEST(SimulatorTest, ATableLimitBelowTheStakeBetsNothing) {
    const RunResult r = run("field", 1000, 1, 10, 5);
    EXPECT_EQ(r.staked, 0);
    EXPECT_FALSE(r.edge.has_value());
}

// Stake and table limit keep the defaults of RunOptions. The tests compare these runs with
// sessions played at a stake of 10, so another default stake would break them.
RunOptions threadedRun(std::string_view strategy, std::int64_t rolls, std::uint64_t seed, int threads,
                       std::string_view dice = "fair") {
    RunOptions options;
    options.strategy = strategy;
    options.rolls = rolls;
    options.seed = seed;
    options.threads = threads;
    options.dice = dice;
    return options;
}

// Edge and interval are compared exactly, without a tolerance, so both runs must do the same
// floating-point sums in the same order. The thread count is left out, and the callers check it
// themselves.
void expectSameReport(const RunResult& a, const RunResult& b) {
    EXPECT_EQ(a.rolls, b.rolls);
    EXPECT_EQ(a.shooters, b.shooters);
    EXPECT_EQ(a.staked, b.staked);
    EXPECT_EQ(a.returned, b.returned);
    EXPECT_EQ(a.bankrollChange, b.bankrollChange);
    EXPECT_EQ(a.comeOutRolls, b.comeOutRolls);
    EXPECT_EQ(a.pointRolls, b.pointRolls);
    EXPECT_EQ(a.edge, b.edge);
    EXPECT_EQ(a.ci95, b.ci95);
}

// A run on one thread must play the plain session of its seed, so that both ways of starting a run
// agree. This is checked for each dice source and strategy.
TEST(ThreadedRunTest, OneThreadIsTheSessionOfTheSeed) {
    for (std::string_view dice : {"fair", "house"}) {
        for (const StrategyInfo& info : kStrategies) {
            std::string error;
            auto strategy = makeStrategy(info.name, 10);
            auto source = makeDiceSource(dice, 77, error);
            const RunResult single = runSimulation(*strategy, *source, 10'001, 1'000'000'000);
            const RunResult threaded = runSimulation(threadedRun(info.name, 10'001, 77, 1, dice));
            SCOPED_TRACE(std::string(info.name) + " on " + std::string(dice));
            expectSameReport(single, threaded);
            EXPECT_EQ(threaded.threads, 1);
        }
    }
}

TEST(ThreadedRunTest, ThreadsAreSessionsOfTheSeedsStreamsMergedInOrder) {
    // Three threads over 12,001 rolls play 4,001, 4,000 and 4,000 on streams 0, 1 and 2.
    SessionTotals expected;
    // Dividing 12,001 by 3 leaves one roll over, which goes to the first thread. The shares must
    // add up to the number of rolls asked for.
    const std::int64_t shares[] = {4'001, 4'000, 4'000};
    for (std::uint64_t k = 0; k < 3; ++k) {
        auto strategy = makeStrategy("iron-cross", 10);
        // Each stream gets its own strategy and dice, as a thread would, so nothing carries over
        // from one session to the next. The merge follows the stream number and not the order in
        // which threads finish, which is what makes a threaded run repeatable.
        FairDice dice(Xoshiro256StarStar::stream(5, k));
        expected.merge(strategy->play(dice, shares[k], 1'000'000'000));
    }
    const RunResult run = runSimulation(threadedRun("iron-cross", 12'001, 5, 3));
    expectSameReport(run, resultOf(expected));
    EXPECT_EQ(run.threads, 3);
    EXPECT_EQ(run.bankrollChange, run.returned - run.staked);
    EXPECT_EQ(run.comeOutRolls + run.pointRolls, 12'001);

    // The same seed and thread count repeat the run; another count is another run.
    expectSameReport(runSimulation(threadedRun("iron-cross", 12'001, 5, 3)), run);
    EXPECT_NE(runSimulation(threadedRun("iron-cross", 12'001, 5, 2)).returned, run.returned);
    // Never more threads than rolls.
    EXPECT_EQ(runSimulation(threadedRun("field", 3, 5, 8)).threads, 3);
}

// Each of the eight threads plays 50,000 rolls. The interval has to come from the hands of all of
// them together, and the length of a hand must be the same as in a single session.
TEST(ThreadedRunTest, MergedHandsGiveOneIntervalAroundTheExactEdge) {
    // The field gives back 350 of every 360 staked; eight streams together still bracket it.
    const RunResult field = runSimulation(threadedRun("field", 400'000, 9, 8));
    ASSERT_TRUE(field.ci95);
    EXPECT_LT(field.ci95->first, 1.0 / 36);
    EXPECT_GT(field.ci95->second, 1.0 / 36);
    EXPECT_NEAR(static_cast<double>(field.rolls) / static_cast<double>(field.shooters), 8.53, 0.1);
}

TEST(ThreadedRunTest, StreamsAreJumpsThatCommuteWithTheGenerator) {
    // Stream 0 is the generator of the seed itself, without a jump. The one-thread runs rely on
    // this to match the plain session.
    Xoshiro256StarStar first = Xoshiro256StarStar::stream(3, 0);
    EXPECT_EQ(first, Xoshiro256StarStar(3));
    // A jump is a power of the generator's step, so stepping and jumping commute.
    Xoshiro256StarStar stepThenJump(3), jumpThenStep(3);
    stepThenJump.next();
    stepThenJump.jump();
    jumpThenStep.jump();
    jumpThenStep.next();
    EXPECT_EQ(stepThenJump, jumpThenStep);
    // Stream k is the seed's generator after k jumps, so two jumps by hand must arrive at stream
    // 2.
    Xoshiro256StarStar twice(3);
    twice.jump();
    twice.jump();
    EXPECT_EQ(twice, Xoshiro256StarStar::stream(3, 2));
    EXPECT_NE(Xoshiro256StarStar::stream(3, 1).next(), Xoshiro256StarStar::stream(3, 2).next());
}

// The two stakes add up to one more than the largest 64-bit value. The merge must notice this
// before adding, since signed overflow is undefined, and it leaves the old sum in place.
TEST(SessionTotalsTest, SumsThatWouldPass64BitsAreFlaggedNotWrapped) {
    SessionTotals a, b;
    a.staked = std::numeric_limits<std::int64_t>::max() - 5;
    b.staked = 6;
    a.merge(b);
    EXPECT_TRUE(a.overflowed);
    EXPECT_EQ(a.staked, std::numeric_limits<std::int64_t>::max() - 5);
    SessionTotals c;
    // The flag has to survive a merge into a total that was fine before, and then the step to the
    // result, or one overflowing thread could be lost among the others.
    c.merge(a);
    EXPECT_TRUE(c.overflowed);
    EXPECT_TRUE(resultOf(c).overflowed);
}

TEST(SessionTotalsTest, NoLineReturnsMoreThanTheBoundOfTheTotals) {
    // Every line, odds behind their bases included, at the smallest and the largest stake, for
    // every roll in both phases.
    for (const std::int32_t stake : {1, 7, 2'147'483'647}) {
        // One chip is where rounding up weighs most against the stake, and the largest stake shows
        // that the amounts do not wrap at 32 bits.
        rules::CompactBook book;
        for (std::size_t i = 0; i < rules::kLineCount; ++i) book.set(static_cast<LineId>(i), stake);
        // The points 4, 6 and 9 stand for all six, since 10, 8 and 5 pay the same odds as their
        // partners.
        for (const Phase phase : {Phase::comeOut(), Phase::point(4), Phase::point(6), Phase::point(9)}) {
            for (int d1 = 1; d1 <= 6; ++d1) {
                for (int d2 = 1; d2 <= 6; ++d2) {
                    rules::CompactSettlement s;
                    rules::settle(book, phase, d1, d2, {}, s);
                    // The overflow check on run options relies on this bound. Prop12 returns 310
                    // for 10, so the bound cannot be below 31 per chip.
                    for (const rules::LineAmount& won : s.won)
                        EXPECT_LE(won.amount, kMostReturnedPerChip * stake) << rules::lineKey(won.line);
                }
            }
        }
    }
}

// Gives the message of refused options, or an empty string when they were accepted. A check for an
// expected text therefore also fails when bad options get through.
std::string errorOf(std::vector<std::string_view> args) {
    auto parsed = parseRunOptions(args);
    const auto* error = std::get_if<std::string>(&parsed);
    return error ? *error : std::string();
}

TEST(RunOptionsTest, ReadsEveryOption) {
    // Values may follow an equals sign or come as the next argument, and both forms are used here.
    // The seed is the largest unsigned 64-bit number, which a signed parser would refuse.
    auto parsed = parseRunOptions({"--strategy", "field", "--rolls=500", "--seed", "18446744073709551615", "--json",
                                   "--stake", "25", "--table-limit", "5000", "--dice", "fair"});
    // The streamed text is evaluated only when the check fails. With good options the variant
    // holds no string and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<RunOptions>(parsed)) << std::get<std::string>(parsed);
    const RunOptions& o = std::get<RunOptions>(parsed);
    EXPECT_EQ(o.strategy, "field");
    EXPECT_EQ(o.rolls, 500);
    EXPECT_EQ(o.seed, 18446744073709551615ULL);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.stake, 25);
    EXPECT_EQ(o.tableLimit, 5000);
    EXPECT_EQ(o.threads, machineThreads());
    // A request for the list stands alone and does not need a strategy, rolls or a seed.
    EXPECT_TRUE(std::get<RunOptions>(parseRunOptions({"--list"})).list);
    auto threaded = parseRunOptions({"--strategy", "field", "--rolls", "5", "--seed", "1", "--threads", "3"});
    EXPECT_EQ(std::get<RunOptions>(threaded).threads, 3);
}

TEST(RunOptionsTest, RefusesBadOptionsWithAMessage) {
    struct Case {
        std::vector<std::string_view> args;
        const char* says;
    };
    // Apart from the missing or bad option, what each case gives is valid, so the message can be
    // traced to one cause. The stake of 3000000000 is a proper number but does not fit 32 signed
    // bits, and 1e6 is refused because rolls must be written as plain digits.
    const Case cases[] = {
        {{"--rolls", "10", "--seed", "1"}, "--strategy is required"},
        {{"--strategy", "martingale", "--rolls", "10", "--seed", "1"}, "unknown strategy 'martingale'"},
        {{"--strategy", "field", "--seed", "1"}, "--rolls is required"},
        {{"--strategy", "field", "--rolls", "10"}, "--seed is required"},
        {{"--strategy", "field", "--rolls", "0", "--seed", "1"}, "--rolls needs"},
        {{"--strategy", "field", "--rolls", "1e6", "--seed", "1"}, "--rolls needs"},
        {{"--strategy", "field", "--rolls", "10", "--seed", "-1"}, "--seed needs"},
        {{"--strategy", "field", "--rolls", "10", "--seed", "1", "--stake", "0"}, "--stake needs"},
        {{"--strategy", "field", "--rolls", "10", "--seed", "1", "--stake", "3000000000"}, "--stake needs"},
        {{"--strategy", "field", "--rolls", "10", "--seed", "1", "--table-limit", "x"}, "--table-limit needs"},
        {{"--strategy", "field", "--rolls", "10", "--seed"}, "--seed needs a value"},
        {{"--strategy", "field", "--rolls", "10", "--seed", "1", "--fast"}, "unknown option '--fast'"},
        {{"--json=yes"}, "--json takes no value"},
        {{"--strategy", "field", "--rolls", "10", "--seed", "1", "--threads", "0"}, "--threads needs a whole number from 1 to 1024"},
        {{"--strategy", "field", "--rolls", "10", "--seed", "1", "--threads", "1025"}, "--threads needs"},
        {{"--strategy", "field", "--rolls", "10", "--seed", "1", "--threads", "two"}, "--threads needs"},
        // Totals that 64 bits cannot count are refused before a roll is played.
        {{"--strategy", "field", "--rolls", "4000000000", "--seed", "1", "--stake", "2147483647", "--table-limit",
          "9000000000000000000"},
         "could stake and return more chips than 64 bits count"},
        {{"--strategy", "pass-odds", "--rolls", "9223372036854775807", "--seed", "1"}, "more chips than 64 bits"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(errorOf(c.args).find(c.says), std::string::npos) << "got: " << errorOf(c.args);
    }
}

// The line has a point of 8 and a roll of 6, so the come6 bets win and the new come bet moves on.
// The side region is accepted as a key, but its 5 chips are in none of the lists.
TEST(SettleLineTest, SettlesAGoodLine) {
    const auto out = settleJsonLine(
        R"({"book": {"come": 10, "come6": 10, "comeodds6": 10, "passlineside": 5}, "come_out": false, "marker": 8, "dice": [4, 2]})", 1);
    ASSERT_TRUE(out && out->ok);
    EXPECT_EQ(out->json,
              R"({"won":[["come6",20],["comeodds6",22]],"lost":[],"moved":[["come","come6"]],"pushed":[]})");
    // The marker may be left out on the come-out.
    const auto comeOut = settleJsonLine(R"({"book": {"dontpassline": 7}, "come_out": true, "dice": [6, 6]})", 2);
    ASSERT_TRUE(comeOut && comeOut->ok);
    EXPECT_EQ(comeOut->json, R"({"won":[],"lost":[],"moved":[],"pushed":[["dontpassline","player"]]})");
}

TEST(RunOptionsTest, TheLargestRunThatFitsIsTaken) {
    // The field at 10 a roll returns at most 310 a roll.
    const std::int64_t most = std::numeric_limits<std::int64_t>::max() / 310;
    const std::string fits = std::to_string(most), over = std::to_string(most + 1);
    EXPECT_EQ(errorOf({"--strategy", "field", "--rolls", fits, "--seed", "1"}), "");
    EXPECT_NE(errorOf({"--strategy", "field", "--rolls", over, "--seed", "1"}).find("64 bits"), std::string::npos);
    // A table limit below the strategy's stake bounds the roll instead.
    EXPECT_EQ(errorOf({"--strategy", "field", "--rolls", over, "--seed", "1", "--table-limit", "5"}), "");
}

TEST(SettleLineTest, LinesLongerThanTheLimitAreReadPastAndReported) {
    // The long line is one byte over the limit and the line before it is exactly at it, which pins
    // the border from both sides. The last line has no newline.
    std::istringstream in("short\n" + std::string(kMostSettleLineBytes, 'x') + "\n" +
                          std::string(kMostSettleLineBytes + 1, '[') + "\nlast");
    std::string line;
    EXPECT_EQ(readBoundedLine(in, line), LineRead::Line);
    EXPECT_EQ(line, "short");
    EXPECT_EQ(readBoundedLine(in, line), LineRead::Line);  // exactly at the limit
    EXPECT_EQ(line.size(), kMostSettleLineBytes);
    EXPECT_EQ(readBoundedLine(in, line), LineRead::TooLong);
    // The string must not have grown past the limit, which shows that the rest of a long line is
    // skipped and not stored.
    EXPECT_LE(line.capacity(), kMostSettleLineBytes);
    // The reader must have gone past the newline of the long line, or it would return the rest of
    // it here instead of the next line.
    EXPECT_EQ(readBoundedLine(in, line), LineRead::Line);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(readBoundedLine(in, line), LineRead::End);

    const SettleLineOutput out = tooLongLineOutput(4);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.json, R"({"error":"line 4: longer than 65536 bytes, not read"})");
}

// A blank line gives no output at all, not even an error. A lone CR counts as blank too, so empty
// lines of a CR LF file are skipped.
TEST(SettleLineTest, SkipsBlankLines) {
    EXPECT_FALSE(settleJsonLine("", 1).has_value());
    EXPECT_FALSE(settleJsonLine("  \t\r", 1).has_value());
}

TEST(SettleLineTest, RefusesBadLinesWithAnError) {
    struct Case {
        const char* line;
        const char* says;
    };
    // The marker 4294967302 is 2^32 + 6, which would turn into the valid point 6 if it were cut to
    // 32 bits before the check. An amount beyond 64 bits and one with a fraction are refused like
    // a negative one, and a die of 4.0 is refused although it equals 4. The word player names
    // where chips go in the output and is not a key of the book.
    const Case cases[] = {
        {R"({"book": {"passline": 10}, "come_out": true)", "not valid JSON"},
        {R"([1, 2])", "must be a JSON object"},
        {R"({"book": {"passline": 10}, "come_out": true, "dice": [3, 4], "seed": 1})", "unknown member \"seed\""},
        {R"({"come_out": true, "dice": [3, 4]})", "\"book\" must be an object"},
        {R"({"book": {"passlin": 10}, "come_out": true, "dice": [3, 4]})", "unknown line key \"passlin\""},
        {R"({"book": {"player": 10}, "come_out": true, "dice": [3, 4]})", "unknown line key \"player\""},
        {R"({"book": {"field": -1}, "come_out": true, "dice": [3, 4]})", "from 0 to 2147483647"},
        {R"({"book": {"field": 2147483648}, "come_out": true, "dice": [3, 4]})", "from 0 to 2147483647"},
        {R"({"book": {"field": 99999999999999999999}, "come_out": true, "dice": [3, 4]})", "from 0 to 2147483647"},
        {R"({"book": {"field": 1.5}, "come_out": true, "dice": [3, 4]})", "from 0 to 2147483647"},
        {R"({"book": {"field": "10"}, "come_out": true, "dice": [3, 4]})", "from 0 to 2147483647"},
        {R"({"book": {}, "dice": [3, 4]})", "\"come_out\" must be true or false"},
        {R"({"book": {}, "come_out": true, "marker": 6, "dice": [3, 4]})", "must be 0 on the come-out"},
        {R"({"book": {}, "come_out": false, "marker": 7, "dice": [3, 4]})", "must be a point number"},
        {R"({"book": {}, "come_out": false, "dice": [3, 4]})", "must be a point number"},
        {R"({"book": {}, "come_out": false, "marker": 4294967302, "dice": [3, 4]})", "must be a point number"},
        {R"({"book": {}, "come_out": true, "dice": [0, 4]})", "\"dice\" must be two whole numbers from 1 to 6"},
        {R"({"book": {}, "come_out": true, "dice": [3, 7]})", "\"dice\" must be two whole numbers from 1 to 6"},
        {R"({"book": {}, "come_out": true, "dice": [3]})", "\"dice\" must be two whole numbers from 1 to 6"},
        {R"({"book": {}, "come_out": true, "dice": [3, 4.0]})", "\"dice\" must be two whole numbers from 1 to 6"},
    };
    for (const Case& c : cases) {
        const auto out = settleJsonLine(c.line, 7);
        ASSERT_TRUE(out.has_value()) << c.line;
        EXPECT_FALSE(out->ok) << c.line;
        // Some messages quote a member or key, so parsing the answer also proves that the quotes
        // inside it are escaped.
        const auto parsed = nlohmann::json::parse(out->json);
        ASSERT_TRUE(parsed.contains("error")) << out->json;
        const std::string message = parsed["error"];
        EXPECT_EQ(message.rfind("line 7: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.line << " -> " << message;
    }
}

}  // namespace
}  // namespace bs::sim

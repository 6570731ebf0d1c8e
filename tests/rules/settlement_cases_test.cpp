// Settlement of every line family in both phases, as a table of rolls with the dealer's exact
// lists, including the single-precision corners of the odds-style payouts.
#include <gtest/gtest.h>

#include "settle_fixture.h"

namespace bs::rules {
namespace {

using testing::Lists;

// One roll of one book and all that must come of it. The book and phase go through
// settleWithDealer, and its four lists are compared with the expected ones as a whole, so a case
// also pins what must not happen: a bet that stands appears in no list, and a roll that settles
// nothing has plain empty braces as its expected value.
struct SettleCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Stakes by line key. A key with amount 0 counts as no bet, and a key the settlement does not
    // know is ignored; the last rows of the table pin both.
    BetBook book;
    Phase phase;
    int dice1;
    int dice2;
    // The inner braces follow the member order of Lists: won, lost, moved, pushed. Won amounts
    // include the stake, so a field bet of 10 that pays 2 to 1 is listed as 30. Pushed entries
    // name the line and the receiver, without an amount.
    Lists expected;
};

// GoogleTest calls this to show the parameter. Without it the struct would be printed as raw
// bytes, which says nothing about the case.
void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

// Must stand before the table: objects in one source file are initialized in the order of their
// definitions, and the rows copy this value.
const Phase kComeOut = Phase::comeOut();

// Entries are listed in the settlement's order, not the book's: a hard 6 comes before the pass
// line, and hardways lost on a seven run from 4 to 10. A line bet that is decided may bring its
// odds line along with amount 0 when no odds were placed. Odds-style payouts are rounded up: 5 on
// a point of 5 gives 5 x 2.5 = 12.5, so 13. The float product can also land just above a whole
// number: buy5 with 100 should be 240, but 1.4f + 1 is slightly over 2.4, so the ceiling gives
// 241.
const SettleCase kCases[] = {
    // Pass line.
    {"PassComeOutSeven", {{"passline", 10}}, kComeOut, 3, 4, {{{"passline", 20}, {"passlineodds", 0}}, {}, {}, {}}},
    {"PassComeOutEleven", {{"passline", 10}}, kComeOut, 5, 6, {{{"passline", 20}, {"passlineodds", 0}}, {}, {}, {}}},
    {"PassComeOutCraps", {{"passline", 10}}, kComeOut, 1, 2, {{}, {{"passline", 10}, {"passlineodds", 0}}, {}, {}}},
    {"PassComeOutTwelve", {{"passline", 10}}, kComeOut, 6, 6, {{}, {{"passline", 10}, {"passlineodds", 0}}, {}, {}}},
    {"PassComeOutPointStands", {{"passline", 10}}, kComeOut, 2, 4, {}},
    {"PassPointMadeHardSixFirst", {{"passline", 10}, {"passlineodds", 50}, {"hard6", 5}}, Phase::point(6), 3, 3,
     {{{"hard6", 50}, {"passline", 20}, {"passlineodds", 110}}, {}, {}, {}}},
    {"PassOddsOnFiveRoundUp", {{"passline", 10}, {"passlineodds", 5}}, Phase::point(5), 2, 3,
     {{{"passline", 20}, {"passlineodds", 13}}, {}, {}, {}}},
    {"PassOddsOnFourDouble", {{"passline", 10}, {"passlineodds", 30}}, Phase::point(4), 1, 3,
     {{{"passline", 20}, {"passlineodds", 90}}, {}, {}, {}}},
    {"PassSevenOut", {{"passline", 10}, {"passlineodds", 30}}, Phase::point(4), 6, 1,
     {{}, {{"passline", 10}, {"passlineodds", 30}}, {}, {}}},
    {"PassPointOtherTotalStands", {{"passline", 10}, {"passlineodds", 30}}, Phase::point(4), 5, 6, {}},
    {"PassOddsWithoutPassLineNotSettled", {{"passlineodds", 30}}, Phase::point(4), 2, 2, {}},

    // Don't pass.
    {"DontPassComeOutTwo", {{"dontpassline", 10}}, kComeOut, 1, 1,
     {{{"dontpassline", 20}, {"dontpasslineodds", 0}}, {}, {}, {}}},
    {"DontPassComeOutThree", {{"dontpassline", 10}}, kComeOut, 2, 1,
     {{{"dontpassline", 20}, {"dontpasslineodds", 0}}, {}, {}, {}}},
    {"DontPassComeOutTwelvePushes", {{"dontpassline", 25}}, kComeOut, 6, 6, {{}, {}, {}, {{"dontpassline", "player"}}}},
    {"DontPassComeOutSevenLoses", {{"dontpassline", 10}}, kComeOut, 4, 3,
     {{}, {{"dontpassline", 10}, {"dontpasslineodds", 0}}, {}, {}}},
    {"DontPassComeOutElevenLoses", {{"dontpassline", 10}}, kComeOut, 6, 5,
     {{}, {{"dontpassline", 10}, {"dontpasslineodds", 0}}, {}, {}}},
    {"DontPassSevenOutWinsWithLayOdds", {{"dontpassline", 10}, {"dontpasslineodds", 12}}, Phase::point(6), 5, 2,
     {{{"dontpassline", 20}, {"dontpasslineodds", 22}}, {}, {}, {}}},
    {"DontPassPointMadeLoses", {{"dontpassline", 10}, {"dontpasslineodds", 60}}, Phase::point(10), 4, 6,
     {{}, {{"dontpassline", 10}, {"dontpasslineodds", 60}}, {}, {}}},

    // Come bets.
    {"ComeOutSixPushesComeOddsThenComeWins", {{"come6", 10}, {"comeodds6", 20}}, kComeOut, 2, 4,
     {{{"come6", 20}}, {}, {}, {{"comeodds6", "player"}}}},
    {"PointSixComeWinsWithOddsThenNewComeMoves", {{"come", 10}, {"come6", 10}, {"comeodds6", 10}}, Phase::point(8), 4, 2,
     {{{"come6", 20}, {"comeodds6", 22}}, {}, {{"come", "come6"}}, {}}},
    {"PointComeWinsOddsListedAtZero", {{"come9", 10}}, Phase::point(4), 4, 5,
     {{{"come9", 20}, {"comeodds9", 0}}, {}, {}, {}}},
    {"PointSevenComeLosesNewComeWins", {{"come8", 10}, {"come", 5}}, Phase::point(4), 1, 6,
     {{{"come", 10}}, {{"come8", 10}, {"comeodds8", 0}}, {}, {}}},
    {"ComeOutSevenPushesOddsComeLoses", {{"come5", 10}, {"comeodds5", 40}, {"come10", 20}}, kComeOut, 3, 4,
     {{}, {{"come5", 10}, {"come10", 20}}, {}, {{"comeodds5", "player"}}}},
    {"NewComeCrapsLoses", {{"come", 10}}, Phase::point(5), 6, 6, {{}, {{"come", 10}}, {}, {}}},
    {"NewComeElevenWins", {{"come", 10}}, Phase::point(5), 5, 6, {{{"come", 20}}, {}, {}, {}}},
    {"NewComeNotSettledOnComeOut", {{"come", 10}}, kComeOut, 3, 4, {}},
    {"OrphanComeOddsNotSettled", {{"comeodds6", 10}}, Phase::point(5), 3, 3, {}},

    // Don't-come bets.
    {"ComeOutSevenDontComeWinsWithOddsRoundUp", {{"dontcome9", 10}, {"dontcomeodds9", 15}}, kComeOut, 3, 4,
     {{{"dontcome9", 20}, {"dontcomeodds9", 26}}, {}, {}, {}}},
    {"ComeOutNumberDontComeLosesWithOdds", {{"dontcome4", 10}}, kComeOut, 2, 2,
     {{}, {{"dontcome4", 10}, {"dontcomeodds4", 0}}, {}, {}}},
    {"PointNumberDontComeLosesWithOdds", {{"dontcome8", 10}, {"dontcomeodds8", 30}}, Phase::point(5), 2, 6,
     {{}, {{"dontcome8", 10}, {"dontcomeodds8", 30}}, {}, {}}},
    {"NewDontComeTwelvePushes", {{"dontcome", 10}}, Phase::point(6), 6, 6, {{}, {}, {}, {{"dontcome", "player"}}}},
    {"NewDontComeNineMoves", {{"dontcome", 10}}, Phase::point(6), 4, 5, {{}, {}, {{"dontcome", "dontcome9"}}, {}}},
    {"NewDontComeThreeWins", {{"dontcome", 10}}, Phase::point(6), 1, 2, {{{"dontcome", 20}}, {}, {}, {}}},
    {"NewDontComeSevenLoses", {{"dontcome", 10}}, Phase::point(6), 1, 6, {{}, {{"dontcome", 10}}, {}, {}}},

    // Field, big 6 and 8, propositions.
    {"FieldTwo", {{"field", 10}}, kComeOut, 1, 1, {{{"field", 30}}, {}, {}, {}}},
    {"FieldTwelve", {{"field", 10}}, Phase::point(4), 6, 6, {{{"field", 40}}, {}, {}, {}}},
    {"FieldEleven", {{"field", 10}}, kComeOut, 5, 6, {{{"field", 20}}, {}, {}, {}}},
    {"FieldEightLoses", {{"field", 10}}, kComeOut, 4, 4, {{}, {{"field", 10}}, {}, {}}},
    {"BigSixWins", {{"big6", 10}, {"big8", 10}}, kComeOut, 1, 5, {{{"big6", 20}}, {}, {}, {}}},
    {"BigEightWins", {{"big6", 10}, {"big8", 10}}, Phase::point(9), 3, 5, {{{"big8", 20}}, {}, {}, {}}},
    {"BigsLoseOnSeven", {{"big6", 10}, {"big8", 15}}, kComeOut, 2, 5, {{}, {{"big6", 10}, {"big8", 15}}, {}, {}}},
    {"BigsStandOnOtherTotals", {{"big6", 10}, {"big8", 10}}, kComeOut, 2, 2, {}},
    {"PropsOnTwo",
     {{"prop0", 1}, {"prop2", 1}, {"prop3", 1}, {"prop7", 1}, {"prop11", 1}, {"prop12", 1}}, kComeOut, 1, 1,
     {{{"prop0", 8}, {"prop2", 31}}, {{"prop3", 1}, {"prop7", 1}, {"prop11", 1}, {"prop12", 1}}, {}, {}}},
    {"PropsOnThree",
     {{"prop0", 1}, {"prop2", 1}, {"prop3", 1}, {"prop7", 1}, {"prop11", 1}, {"prop12", 1}}, Phase::point(5), 2, 1,
     {{{"prop0", 8}, {"prop3", 16}}, {{"prop2", 1}, {"prop7", 1}, {"prop11", 1}, {"prop12", 1}}, {}, {}}},
    {"PropsOnSeven",
     {{"prop0", 1}, {"prop2", 1}, {"prop3", 1}, {"prop7", 1}, {"prop11", 1}, {"prop12", 1}}, kComeOut, 6, 1,
     {{{"prop7", 5}}, {{"prop0", 1}, {"prop2", 1}, {"prop3", 1}, {"prop11", 1}, {"prop12", 1}}, {}, {}}},
    {"PropsOnEleven",
     {{"prop0", 1}, {"prop2", 1}, {"prop3", 1}, {"prop7", 1}, {"prop11", 1}, {"prop12", 1}}, kComeOut, 6, 5,
     {{{"prop11", 16}}, {{"prop0", 1}, {"prop2", 1}, {"prop3", 1}, {"prop7", 1}, {"prop12", 1}}, {}, {}}},
    {"PropsOnTwelve",
     {{"prop0", 1}, {"prop2", 1}, {"prop3", 1}, {"prop7", 1}, {"prop11", 1}, {"prop12", 1}}, kComeOut, 6, 6,
     {{{"prop0", 8}, {"prop12", 31}}, {{"prop2", 1}, {"prop3", 1}, {"prop7", 1}, {"prop11", 1}}, {}, {}}},
    {"PropsOnEight",
     {{"prop0", 1}, {"prop2", 1}, {"prop3", 1}, {"prop7", 1}, {"prop11", 1}, {"prop12", 1}}, kComeOut, 4, 4,
     {{}, {{"prop0", 1}, {"prop2", 1}, {"prop3", 1}, {"prop7", 1}, {"prop11", 1}, {"prop12", 1}}, {}, {}}},

    // Hardways: working only with a point on.
    {"HardEightEasyLoses", {{"hard8", 5}}, Phase::point(4), 5, 3, {{}, {{"hard8", 5}}, {}, {}}},
    {"HardEightHardWins", {{"hard8", 5}}, Phase::point(4), 4, 4, {{{"hard8", 50}}, {}, {}, {}}},
    {"HardEightSevenLoses", {{"hard8", 5}}, Phase::point(4), 6, 1, {{}, {{"hard8", 5}}, {}, {}}},
    {"HardEightOffOnComeOutEasy", {{"hard8", 5}}, kComeOut, 5, 3, {}},
    {"HardEightOffOnComeOutHard", {{"hard8", 5}}, kComeOut, 4, 4, {}},
    {"HardEightOffOnComeOutSeven", {{"hard8", 5}}, kComeOut, 6, 1, {}},
    {"HardFourPaysEight", {{"hard4", 10}, {"hard10", 10}}, Phase::point(6), 2, 2, {{{"hard4", 80}}, {}, {}, {}}},
    {"HardTenPaysEight", {{"hard10", 10}}, Phase::point(6), 5, 5, {{{"hard10", 80}}, {}, {}, {}}},
    {"HardwaysAllLoseOnSevenInOrder", {{"hard10", 1}, {"hard8", 2}, {"hard6", 3}, {"hard4", 4}}, Phase::point(5), 3, 4,
     {{}, {{"hard4", 4}, {"hard6", 3}, {"hard8", 2}, {"hard10", 1}}, {}, {}}},

    // Buy bets: working only with a point on; single-precision corners.
    {"BuyFiveOfHundredIs241", {{"buy5", 100}}, Phase::point(8), 1, 4, {{{"buy5", 241}}, {}, {}, {}}},
    {"BuyFourOfTen", {{"buy4", 10}}, Phase::point(6), 1, 3, {{{"buy4", 30}}, {}, {}, {}}},
    {"BuyFourOffOnComeOut", {{"buy4", 10}}, kComeOut, 1, 3, {}},
    {"BuySixOfSixIs13", {{"buy6", 6}}, Phase::point(8), 2, 4, {{{"buy6", 13}}, {}, {}, {}}},
    {"BuySixOfTenIs22", {{"buy6", 10}}, Phase::point(8), 2, 4, {{{"buy6", 22}}, {}, {}, {}}},
    {"BuysLoseOnSevenInOrder", {{"buy10", 1}, {"buy4", 2}, {"buy8", 3}}, Phase::point(9), 2, 5,
     {{}, {{"buy4", 2}, {"buy8", 3}, {"buy10", 1}}, {}, {}}},
    {"BuysOffOnComeOutSeven", {{"buy10", 1}, {"buy4", 2}}, kComeOut, 2, 5, {}},

    // Lay bets: working in both phases.
    {"LayFourOfFortyOneIs60", {{"lay4", 41}}, kComeOut, 3, 4, {{{"lay4", 60}}, {}, {}, {}}},
    {"LayFiveOfThirtyOne", {{"lay5", 31}}, Phase::point(6), 3, 4, {{{"lay5", 50}}, {}, {}, {}}},
    {"LayNumberLoses", {{"lay6", 25}, {"lay8", 25}}, kComeOut, 3, 3, {{}, {{"lay6", 25}}, {}, {}}},
    {"LaysWinOnSevenInOrder", {{"lay10", 10}, {"lay4", 10}, {"lay6", 10}, {"lay5", 10}}, Phase::point(9), 1, 6,
     {{{"lay4", 15}, {"lay5", 17}, {"lay6", 18}, {"lay10", 15}}, {}, {}, {}}},

    // Lines that are never settled, and the empty book.
    {"SideRegionsNeverSettled", {{"passlineside", 10}, {"dontpasslineside", 10}}, kComeOut, 3, 4, {}},
    {"SideRegionsNeverSettledOnPoint", {{"passlineside", 10}, {"dontpasslineside", 10}}, Phase::point(4), 2, 2, {}},
    {"EmptyBook", {}, Phase::point(6), 3, 4, {}},
    {"ZeroAmountsAreEmpty", {{"passline", 0}, {"field", 0}, {"come6", 0}}, Phase::point(6), 3, 3, {}},
    {"UnknownKeysIgnored", {{"player", 10}, {"bogus", 10}}, kComeOut, 3, 4, {}},
};

// Adds nothing of its own; it ties the parameter type to the suite name that TEST_P and the
// instantiation share.
class SettlementCaseTest : public ::testing::TestWithParam<SettleCase> {};

// Compares all four lists at once, so an extra, missing or reordered entry fails the case just as
// a wrong amount does.
TEST_P(SettlementCaseTest, DealerListsMatch) {
    const SettleCase& c = GetParam();
    EXPECT_EQ(testing::settleWithDealer(c.book, c.phase, c.dice1, c.dice2), c.expected);
}

// The lambda turns each row's name into the test's suffix, as in
// AllFamilies/SettlementCaseTest.DealerListsMatch/PassComeOutSeven, so a single row can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(AllFamilies, SettlementCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SettleCase>& info) { return std::string(info.param.name); });

// Stakes fit 32 bits but payouts need not: 100,000,000 x 31 = 3,100,000,000 is already past the
// 32-bit maximum of 2,147,483,647, which the second stake equals. The amounts therefore have to be
// computed in 64 bits.
TEST(SettlementTest, WholeNumberPayoutsDoNotOverflow) {
    const BetBook book = {{"prop12", 100'000'000}, {"hard6", 2'147'483'647}};
    const auto lists = testing::settleWithDealer(book, Phase::point(5), 6, 6);
    // A 12 is neither a 6 nor a seven, so hard6 stands and prop12 is the one winner.
    ASSERT_EQ(lists.won.size(), 1u);
    EXPECT_EQ(lists.won[0].second, 3'100'000'000);
    // The same book with a hard 6: prop12 loses, and hard6 returns ten times its stake, the 9 to 1
    // win plus the stake itself.
    const auto hard = testing::settleWithDealer(book, Phase::point(5), 3, 3);
    EXPECT_EQ(hard.won.front().second, 21'474'836'470);
}

TEST(SettlementTest, EvenMoneyIsExactForLargeStakes) {
    // 2^24 + 1 has no float of its own; the even-money line still pays exactly twice the stake.
    const auto lists = testing::settleWithDealer({{"passline", 16'777'217}}, Phase::comeOut(), 3, 4);
    // Through a float the stake would become 16,777,216 and the result 33,554,432, two chips
    // short. The pass line is read with front() because its odds line follows it in the list with
    // amount 0.
    EXPECT_EQ(lists.won.front().second, 33'554'434);
}

// Each die has to be checked, not just the total: 0 + 3 adds up to a valid 3, on which the field
// would win and the pass line lose, and 7 + 1 adds up to 8, on which the field would lose.
TEST(SettlementTest, DiceOutsideOneToSixSettleNothing) {
    const BetBook book = {{"field", 10}, {"passline", 10}};
    for (auto [d1, d2] : {std::pair{0, 3}, std::pair{7, 1}, std::pair{3, -2}}) {
        EXPECT_EQ(testing::settleWithDealer(book, Phase::comeOut(), d1, d2), Lists{}) << d1 << "+" << d2;
    }
}

// The dealer keeps its lists between calls, so what one roll leaves there must be gone after the
// next. A 12 on the come-out fills two different lists, the field bet winning and the don't pass
// bet pushing, and an empty book then has to clear them.
TEST(DealerTest, ListsAreEmptiedByTheNextSettlement) {
    Dealer dealer;
    dealer.SetCurrentTableSettings(true, 0);
    dealer.rollForPlayer({{"field", 10}, {"dontpassline", 5}}, 6, 6);
    // Read before the second roll, because that roll replaces the contents of the lists.
    EXPECT_EQ(dealer.lists().won.size(), 1u);
    EXPECT_EQ(dealer.lists().pushed.size(), 1u);
    // The same dice again, so the emptiness comes from the empty book and not from a roll that
    // decides nothing.
    const SettlementLists& next = dealer.rollForPlayer({}, 6, 6);
    EXPECT_TRUE(next.won.empty() && next.lost.empty() && next.moved.empty() && next.pushed.empty());
}

// A new dealer starts on a come-out roll with marker 0, and SetCurrentTableSettings changes both
// values together. Told nothing, it would treat 2 + 4 as a come-out roll that leaves the pass line
// standing, and front() would be called on an empty list.
TEST(DealerTest, SettlesInThePhaseItWasLastTold) {
    Dealer dealer;
    EXPECT_TRUE(dealer.comeRoll());
    EXPECT_EQ(dealer.marker(), 0);
    dealer.SetCurrentTableSettings(false, 6);
    EXPECT_EQ(dealer.phase(), Phase::point(6));
    // The 6 makes the point only because the dealer was told the point is 6.
    EXPECT_EQ(dealer.rollForPlayer({{"passline", 10}}, 2, 4).won.front(), std::make_pair(std::string("passline"), std::int64_t{20}));
}

// One roll with a pair of daily task numbers and the flags it must raise. The lists are not looked
// at here; the rows of SettleCase cover them.
struct TaskCase {
    const char* name;
    BetBook book;
    Phase phase;
    int dice1;
    int dice2;
    // The two numbers are matched independently, each against its own group of bets, and each can
    // raise its own flag. The rows use 0 for a side that has no task.
    DailyTaskNumbers tasks;
    DailyTaskFlags raised;
};

// Serves the same purpose as the overload for SettleCase: a failure shows the row's name.
void PrintTo(const TaskCase& c, std::ostream* os) { *os << c.name; }

// A flag needs a winning bet of the right family: the field loss and the don't pass push raise
// nothing, and neither does a big 6 win while the first number is 2. Task 7 belongs to prop0
// alone, so prop2 winning on the same 1 + 1 does not count. The hardway and buy rows use a point
// phase because those bets are off on a come-out. In the last row 5 + 5 wins both field and
// hard10, so one roll raises both flags.
const TaskCase kTaskCases[] = {
    {"BigWinRoundTask3", {{"big6", 10}}, Phase::comeOut(), 3, 3, {3, 0}, {true, false}},
    {"BigWinOtherTask", {{"big6", 10}}, Phase::comeOut(), 3, 3, {2, 0}, {false, false}},
    {"FieldWinRoundTask2", {{"field", 10}}, Phase::comeOut(), 1, 2, {2, 0}, {true, false}},
    {"FieldLossNoFlag", {{"field", 10}}, Phase::comeOut(), 4, 4, {2, 0}, {false, false}},
    {"DontPassWinRoundTask4", {{"dontpassline", 10}}, Phase::point(6), 3, 4, {4, 0}, {true, false}},
    {"DontPassPushNoFlag", {{"dontpassline", 10}}, Phase::comeOut(), 6, 6, {4, 0}, {false, false}},
    {"AnyCrapsSpotTask7", {{"prop0", 10}}, Phase::comeOut(), 1, 1, {0, 7}, {false, true}},
    {"Prop2NotTask7", {{"prop2", 10}}, Phase::comeOut(), 1, 1, {0, 7}, {false, false}},
    {"HardwaySpotTask8", {{"hard4", 10}}, Phase::point(6), 2, 2, {0, 8}, {false, true}},
    {"LaySpotTask5", {{"lay9", 10}}, Phase::comeOut(), 2, 5, {0, 5}, {false, true}},
    {"BuySpotTask6", {{"buy9", 10}}, Phase::point(6), 4, 5, {0, 6}, {false, true}},
    {"BothFlagsOneRoll", {{"field", 10}, {"hard10", 10}}, Phase::point(6), 5, 5, {2, 8}, {true, true}},
};

// A separate class is needed because a parameterized suite has one parameter type, and this one
// runs on TaskCase.
class DailyTaskTest : public ::testing::TestWithParam<TaskCase> {};

// Goes to the dealer directly, since settleWithDealer neither passes task numbers nor returns the
// flags.
TEST_P(DailyTaskTest, RaisedFlags) {
    const TaskCase& c = GetParam();
    Dealer dealer;
    dealer.SetCurrentTableSettings(c.phase.isComeOutRoll, c.phase.marker);
    // The flags are copied out of the dealer's result and then compared one by one, so a failure
    // names the flag that differs.
    const DailyTaskFlags raised = dealer.rollForPlayer(c.book, c.dice1, c.dice2, c.tasks).raised;
    EXPECT_EQ(raised.DailyRoundtask, c.raised.DailyRoundtask);
    EXPECT_EQ(raised.Dailybetspotvalue, c.raised.Dailybetspotvalue);
}

// Names the tests after their rows, so the naming rules for SettleCase hold for this table too.
INSTANTIATE_TEST_SUITE_P(Flags, DailyTaskTest, ::testing::ValuesIn(kTaskCases),
                         [](const ::testing::TestParamInfo<TaskCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bs::rules

// The order of the dealer's lists across families, on a book with chips on every line.
#include <gtest/gtest.h>

#include "rules/line_id.h"
#include "settle_fixture.h"

namespace bs::rules {
namespace {

using testing::Lists;

// The chips go on by enum index, so LineId has to run without gaps from 0 to kLineCount - 1. The
// side regions get 10 as well, so their absence from the lists below shows that a roll leaves them
// alone.
BetBook fullBook() {
    BetBook book;
    for (std::size_t i = 0; i < kLineCount; ++i) book[std::string(lineKey(static_cast<LineId>(i)))] = 10;
    return book;
}

// Won amounts include the stake and lost amounts are the stake alone, so 10 on prop7 comes back as
// 50. Lay6 gives 18 but dontcomeodds6 gives 19 for the same stake on the same number, because the
// two round 8.33 differently.
TEST(SettlementOrderTest, SevenOutWithEveryLine) {
    const Lists expected = {
        {{"prop7", 50},
         {"lay4", 15}, {"lay5", 17}, {"lay6", 18}, {"lay8", 18}, {"lay9", 17}, {"lay10", 15},
         {"come", 20},
         {"dontcome4", 20}, {"dontcomeodds4", 15}, {"dontcome5", 20}, {"dontcomeodds5", 17},
         {"dontcome6", 20}, {"dontcomeodds6", 19}, {"dontcome8", 20}, {"dontcomeodds8", 19},
         {"dontcome9", 20}, {"dontcomeodds9", 17}, {"dontcome10", 20}, {"dontcomeodds10", 15},
         {"dontpassline", 20}, {"dontpasslineodds", 19}},
        {{"big6", 10}, {"big8", 10}, {"field", 10},
         {"prop0", 10}, {"prop2", 10}, {"prop3", 10}, {"prop11", 10}, {"prop12", 10},
         {"hard4", 10}, {"hard6", 10}, {"hard8", 10}, {"hard10", 10},
         {"buy4", 10}, {"buy5", 10}, {"buy6", 10}, {"buy8", 10}, {"buy9", 10}, {"buy10", 10},
         {"come4", 10}, {"comeodds4", 10}, {"come5", 10}, {"comeodds5", 10}, {"come6", 10}, {"comeodds6", 10},
         {"come8", 10}, {"comeodds8", 10}, {"come9", 10}, {"comeodds9", 10}, {"come10", 10}, {"comeodds10", 10},
         {"dontcome", 10},
         {"passline", 10}, {"passlineodds", 10}},
        {},
        {}};
    EXPECT_EQ(testing::settleWithDealer(fullBook(), Phase::point(6), 3, 4), expected);
}

// The dice are 3 and 3, so hard6 wins at 9 to 1 and comes back as 100. Standing bets on other
// numbers appear in no list, since a six decides nothing for them.
TEST(SettlementOrderTest, HardSixMakesThePointWithEveryLine) {
    const Lists expected = {
        {{"big6", 20}, {"hard6", 100}, {"buy6", 22}, {"come6", 20}, {"comeodds6", 22},
         {"passline", 20}, {"passlineodds", 22}},
        {{"field", 10}, {"prop0", 10}, {"prop2", 10}, {"prop3", 10}, {"prop7", 10}, {"prop11", 10}, {"prop12", 10},
         {"lay6", 10}, {"dontcome6", 10}, {"dontcomeodds6", 10}, {"dontpassline", 10}, {"dontpasslineodds", 10}},
        // The moves come last for the seat, after the standing bets on 6 were paid and emptied.
        {{"come", "come6"}, {"dontcome", "dontcome6"}},
        {}};
    EXPECT_EQ(testing::settleWithDealer(fullBook(), Phase::point(6), 3, 3), expected);
}

// A six on the come-out only sets the point, so the pass and don't-pass lines are in no list.
// Come6 wins, but its odds are off and go back to the player as a push.
TEST(SettlementOrderTest, ComeOutSixWithEveryLine) {
    // Hardways, buy bets and new come and don't-come bets are not looked at on the come-out.
    const Lists expected = {
        {{"big6", 20}, {"come6", 20}},
        {{"field", 10}, {"prop0", 10}, {"prop2", 10}, {"prop3", 10}, {"prop7", 10}, {"prop11", 10}, {"prop12", 10},
         {"lay6", 10}, {"dontcome6", 10}, {"dontcomeodds6", 10}},
        {},
        {{"comeodds6", "player"}}};
    EXPECT_EQ(testing::settleWithDealer(fullBook(), Phase::comeOut(), 2, 4), expected);
}

// Twelve takes the pass line but is barred for don't pass, whose stake is pushed back instead of
// paid. The field pays 3 to 1 here, hence 40 for 10.
TEST(SettlementOrderTest, ComeOutTwelveWithEveryLine) {
    const Lists expected = {
        {{"field", 40}, {"prop0", 80}, {"prop12", 310}},
        {{"prop2", 10}, {"prop3", 10}, {"prop7", 10}, {"prop11", 10}, {"passline", 10}, {"passlineodds", 10}},
        {},
        {{"dontpassline", "player"}}};
    EXPECT_EQ(testing::settleWithDealer(fullBook(), Phase::comeOut(), 6, 6), expected);
}

}  // namespace
}  // namespace bs::rules

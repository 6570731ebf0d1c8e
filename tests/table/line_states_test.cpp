// Which lines take chips in each phase, their OFF markers, the puck and the position keys.
#include "rules/open_lines.h"
#include "table_fixture.h"

namespace bs::test {
namespace {

// Drives an offline table through come-out and point phases by calling SetTableValidBets directly,
// then reads back which lines take chips and which stacks carry an OFF marker. The call works from
// the bets standing at that moment, so tests that add bets call it again before they check. The
// later tests cover the puck, the keys that name a stack position, and the side strips that book
// on their main line.
struct LineStatesTest : TableTest {
    void SetUp() override {
        TableTest::SetUp();
        open(TableMode::Offline);
    }
};

TEST_F(LineStatesTest, EachGroupOpensInItsPhase) {
    // The point phase comes last on purpose: the two checks after the loop read the state it
    // leaves, point 5 and no come-out.
    for (bool comeOut : {true, false}) {
        table().SetTableValidBets(comeOut, comeOut ? 0 : 5);
        for (std::string_view line : rules::kAlwaysOpenLines) EXPECT_TRUE(interactable(std::string(line))) << line;
        for (std::string_view line : rules::kPointOnlyLines) EXPECT_EQ(interactable(std::string(line)), !comeOut) << line;
        // Odds stay closed in both phases here because no bet stands that they could back.
        for (std::string_view line : rules::kOddsLines) EXPECT_FALSE(interactable(std::string(line))) << line;
    }
    EXPECT_FALSE(table().isComeOutRoll());
    EXPECT_EQ(table().marker(), 5);
}

TEST_F(LineStatesTest, StandingPointBetsCarryAnOffMarkerOnTheComeOut) {
    table().SetTableValidBets(false, 6);
    putBet("hard6", 10);
    putBet("buy8", 20);
    // The bets were put down with a point on. Going back to the come-out closes their lines but
    // leaves the chips, and that combination is what calls for a marker.
    table().SetTableValidBets(true, 0);
    for (const char* line : {"hard6", "buy8"}) {
        EXPECT_FALSE(interactable(line)) << line;
        EXPECT_TRUE(hasOffMarker(line)) << line;
    }
    EXPECT_FALSE(hasOffMarker("hard8")) << "no chips, no marker";
    const auto& hard6 = stack("hard6");
    // The last entry of lineChips is the top chip. The marker keeps its x and sits kOffMarkerLift
    // above it, so it has to follow the height of the stack.
    const engine::Vec3 top = hard6.lineChips.back()->localPosition;
    EXPECT_FLOAT_EQ(hard6.Offmarker->localPosition.y, top.y + kOffMarkerLift);
    EXPECT_FLOAT_EQ(hard6.Offmarker->localPosition.x, top.x);

    // Any point reopens these lines: the bets were made on point 6 and work again on point 9.
    table().SetTableValidBets(false, 9);
    runner.step(1);
    for (const char* line : {"hard6", "buy8"}) {
        EXPECT_TRUE(interactable(line)) << line;
        EXPECT_FALSE(hasOffMarker(line)) << line;
    }
}

TEST_F(LineStatesTest, LayOddsOnAStandingDontComeKeepWorkingOnTheComeOut) {
    putBet("dontcome5", 10);
    putBet("dontcomeodds5", 30);
    putBet("come5", 10);
    putBet("comeodds5", 20);
    table().SetTableValidBets(true, 0);
    EXPECT_FALSE(interactable("dontcomeodds5"));
    // Both odds lines are closed to new chips on the come-out, but only the come side is marked
    // OFF. A closed line and a line that is not working are therefore separate states.
    EXPECT_FALSE(hasOffMarker("dontcomeodds5"));
    EXPECT_FALSE(interactable("comeodds5"));
    EXPECT_TRUE(hasOffMarker("comeodds5"));
}

TEST_F(LineStatesTest, OddsOnANumberOpenOnlyOverItsStandingBet) {
    table().SetTableValidBets(false, 6);
    EXPECT_FALSE(interactable("comeodds9"));
    putBet("come9", 5);
    putBet("dontcome4", 5);
    // The same phase is set a second time because the first call ran before the two bets existed,
    // and their odds open only when the states are worked out again.
    table().SetTableValidBets(false, 6);
    EXPECT_TRUE(interactable("comeodds9"));
    EXPECT_TRUE(interactable("dontcomeodds4"));
    // A don't come bet on 4 opens its own odds and not the come odds on the same number.
    EXPECT_FALSE(interactable("comeodds4"));
}

TEST_F(LineStatesTest, ThePuckShowsOffOnTheComeOutAndOnOverThePoint) {
    table().SetMarkerPos(0);
    EXPECT_TRUE(table().offMarker->activeSelf());
    EXPECT_FALSE(table().onMarker->activeSelf());
    table().SetMarkerPos(8);
    EXPECT_FALSE(table().offMarker->activeSelf());
    EXPECT_TRUE(table().onMarker->activeSelf());
    EXPECT_EQ(table().onMarker->localPosition, table().GetOnMarkPos(8));
    EXPECT_EQ(table().GetOnMarkPos(8), table().onMarkParent->find("lay8")->localPosition);
    // Guards the comparisons above, which would also hold if both sides were the zero vector.
    EXPECT_NE(table().GetOnMarkPos(8), engine::Vec3{});
    // Seven is not a point number, so it has no place for the puck and gives the zero vector.
    EXPECT_EQ(table().GetOnMarkPos(7), engine::Vec3{});
}

TEST_F(LineStatesTest, PositionKeysAndMissingPositions) {
    EXPECT_EQ(CrapsTable3D::CorrectLine("passlineside", 0), "passline0");
    // The key is a line name followed by the seat index. A side strip maps to its main line, and
    // dontcome is looked up under a longer name, while buy4 at seat 2 simply becomes buy42.
    EXPECT_EQ(CrapsTable3D::CorrectLine("dontcome", 3), "dontcomeline3");
    EXPECT_EQ(CrapsTable3D::CorrectLine("buy4", 2), "buy42");
    EXPECT_EQ(CrapsTable3D::CorrectLine("player", 1), "player1");
    EXPECT_EQ(table().LinePosition("passlineside", 0), table().LinePosition("passline", 0));
    EXPECT_EQ(table().LinePosition("field", "whoever"), table().LinePosition("field", 0)) << "offline: always seat 0";

    EXPECT_FALSE(table().LinePosition("nowhere", 0));
    // A failed lookup returns an empty result instead of throwing, and leaves the missing key in
    // the log.
    EXPECT_NE(log().find("DICT ERROR AT LINE: nowhere0\n0\nnowhere0\n"), std::string::npos) << log();
}

// A chip on a side strip is a chip on its main line, so that it is settled, counted against the
// odds rule and cleared with it: nothing is ever booked on a line the dealer does not settle.
TEST_F(LineStatesTest, ASideRegionBooksItsChipOnItsMainLine) {
    ASSERT_TRUE(tap("passlineside"));
    ASSERT_TRUE(tap("dontpasslineside"));
    settle();
    // The selected chip is worth 10 here, and the whole amount is found under the main line.
    EXPECT_EQ(seat().BetValue("passline"), 10);
    EXPECT_EQ(seat().BetValue("dontpassline"), 10);
    EXPECT_FALSE(seat().betValue().contains("passlineside"));
    EXPECT_FALSE(seat().betValue().contains("dontpasslineside"));
    EXPECT_EQ(drawnChips("passline"), 1);
    EXPECT_EQ(betBoxText("passline"), "10");

    // With a point on, the strip takes odds within the limit like the line itself.
    table().SetTableValidBets(false, 4);
    ASSERT_TRUE(tap("passlineside"));
    settle();
    // Point 4 allows odds of three times the pass line bet, so 10 on the line leaves room for 30
    // and this chip of 10 is accepted.
    EXPECT_EQ(seat().BetValue("passlineodds"), 10);

    // In clear mode the strip takes the odds down, then nothing more during the point.
    pressChip("clear");
    ASSERT_TRUE(tap("passlineside"));
    settle();
    EXPECT_EQ(seat().BetValue("passlineodds"), 0);
    ASSERT_TRUE(tap("passlineside"));
    settle();
    // No odds are left for the second clear to take, and the pass line bet itself stays locked
    // while the point is on.
    EXPECT_EQ(seat().BetValue("passline"), 10);
}

}  // namespace
}  // namespace bs::test

// The seat's chip flow on the offline table: placing, clearing, paying, taking, pushing and
// moving chips, and chips in flight counted against the money.
#include "table_fixture.h"

namespace bs::test {
namespace {

// Drives one seat that opens with 100 in money through each chip movement, and compares the model
// (bets, money, total) with what the panel and the layout show. The model changes as soon as a
// call is made, while the shown money follows when the chips land, so many tests check once before
// settle() and again after it. For wins, losses, pushes and moves, settleLines() first books the
// result in the model, and the seat's own call then plays the animation with the amounts that came
// back.
struct ChipFlowTest : TableTest {
    void SetUp() override {
        TableTest::SetUp();
        open(TableMode::Offline, 100);
    }
    // Chips in flight are children of the animation layer, so its child count falls back to 0 once
    // they have all arrived.
    int flying() { return seat().animationLayer->childCount(); }
};

// The model takes the chip at once; the panel shows it as the player's until it lands.
TEST_F(ChipFlowTest, PlaceChipBooksAtOnceAndShowsTheMoneyTakenWhenTheChipLands) {
    // 50 is more than the 40 held, so the chip is refused whole: nothing is booked and nothing
    // takes off.
    record().money = 40;
    run(seat().PlaceChip("field", 50));
    EXPECT_EQ(seat().BetValue("field"), 0);
    EXPECT_EQ(flying(), 0);

    record().money = 100;
    run(seat().PlaceChip("field", 50));
    EXPECT_EQ(seat().BetValue("field"), 50);
    EXPECT_EQ(record().totalBets, 50);
    EXPECT_EQ(record().money, 50);
    EXPECT_EQ(seat().availableMoney(), 50);
    // The 50 still in flight counts as the player's on the panel: 50 in the model plus 50 flying
    // shows 100.
    EXPECT_EQ(seat().shownMoney(), 100);
    runner.step(2);
    EXPECT_EQ(seat().shownMoney(), 100) << "still in flight";
    EXPECT_EQ(seat().moneyText->text, "$100");
    EXPECT_EQ(flying(), 1);
    settle();
    EXPECT_EQ(seat().shownMoney(), 50);
    EXPECT_EQ(seat().moneyText->text, "$50");
    EXPECT_EQ(seat().chipsInFlight, 0);
    EXPECT_EQ(drawnChips("field"), 1);
    EXPECT_EQ(betBoxText("field"), "50");
}

TEST_F(ChipFlowTest, TwoChipsOnOneLineShowTwoChipModels) {
    run(seat().PlaceChip("prop7", 10));
    run(seat().PlaceChip("prop7", 10));
    settle();
    EXPECT_EQ(seat().BetValue("prop7"), 20);
    // The two chips of 10 stay separate models, while the tag shows their sum.
    EXPECT_EQ(drawnChips("prop7"), 2);
    EXPECT_EQ(betBoxText("prop7"), "20");
    EXPECT_EQ(record().money, 80);
}

TEST_F(ChipFlowTest, QuickChipsNeverTakeMoreThanTheSeatHolds) {
    // No settling between the chips, so the check must count those still flying: 40 and 40 leave
    // 20, and the third 40 is refused.
    for (int i = 0; i < 3; ++i) run(seat().PlaceChip("field", 40));
    EXPECT_EQ(seat().BetValue("field"), 80);
    settle();
    EXPECT_EQ(record().money, 20);
    EXPECT_EQ(record().totalBets, 80);
}

// The chips of a book emptied at once go back to the seat, those still flying included.
TEST_F(ChipFlowTest, ChipsFlyingToABookEmptiedAtOnceTakeNoMoney) {
    run(seat().PlaceChip("field", 40));
    // Called while the 40 is still in the air; its later landing must neither charge the seat nor
    // draw a chip.
    run(seat().ImmediatelyClearChips());
    EXPECT_EQ(seat().availableMoney(), 100);
    settle();
    EXPECT_EQ(record().money, 100);
    EXPECT_EQ(seat().shownMoney(), 100);
    EXPECT_EQ(drawnChips("field"), 0);
}

// A chip the game server refuses or corrects comes off the line again: the model gives it back
// and the line is drawn with what it still holds.
TEST_F(ChipFlowTest, ARefusedChipIsUndoneOnTheLayout) {
    run(seat().PlaceChip("field", 10));
    run(seat().PlaceChip("field", 50));
    settle();
    ASSERT_EQ(drawnChips("field"), 2);
    // The chips took 60 and left 40, so giving back the 50 makes 90, with 10 still on the line.
    seat().UndoChip("field", 50);
    EXPECT_EQ(seat().BetValue("field"), 10);
    EXPECT_EQ(seat().shownBet("field"), 10);
    EXPECT_EQ(record().money, 90);
    EXPECT_EQ(record().totalBets, 10);
    EXPECT_EQ(drawnChips("field"), 1);
    // Comparing the names proves that the chip left is the 10 and not the 50, which the count
    // alone would not show.
    EXPECT_EQ(stack("field").lineChips[0]->name, seat().GetChipObject(10)->name);
    seat().UndoChip("field", 10);
    EXPECT_EQ(drawnChips("field"), 0);
    EXPECT_EQ(record().money, 100);
    EXPECT_EQ(seat().shownMoney(), 100);
}

TEST_F(ChipFlowTest, ClearLineFliesTheStackHomeAndGivesTheMoneyBack) {
    run(seat().PlaceChip("big8", 30));
    settle();
    run(seat().ClearLine("big8"));
    EXPECT_EQ(seat().BetValue("big8"), 0);
    EXPECT_EQ(drawnChips("big8"), 0) << "the line's chips go at once";
    EXPECT_EQ(record().money, 100) << "the model has them back at once";
    // The 30 is flying home, so the panel stays at 70 until it lands, though the model already
    // holds 100.
    EXPECT_EQ(seat().shownMoney(), 70);
    settle();
    EXPECT_EQ(seat().shownMoney(), 100);
    EXPECT_EQ(record().totalBets, 0);

    // Offline a stack flies even for an empty line, and nothing changes.
    run(seat().ClearLine("hard4"));
    EXPECT_EQ(flying(), 1);
    settle();
    EXPECT_EQ(flying(), 0);
    EXPECT_EQ(record().money, 100);
}

TEST_F(ChipFlowTest, WinLineShowsTheProfitAndThePanelCountsThePayWhenItIsHome) {
    run(seat().PlaceChip("field", 10));
    settle();
    rules::SettlementLists won;
    // The 30 is the whole pay, stake included: the seat had 90 left after betting 10, and 90 + 30
    // gives 120.
    won.won = {{"field", 30}};
    const table::SettledSeat settled = settleLines(won);
    ASSERT_EQ(settled.wonStakes, std::vector<std::int64_t>{10});
    EXPECT_EQ(seat().BetValue("field"), 0);
    EXPECT_EQ(record().money, 120) << "the model pays at once";
    EXPECT_EQ(seat().shownMoney(), 90);
    // The line is already empty in the model, so the stake of 10 is passed in; the label's profit
    // is 30 - 10 = 20.
    run(seat().WinLine("field", 30, 10, true));
    EXPECT_EQ(seat().shownBet("field"), 0);
    runner.advance(1);
    EXPECT_EQ(winLabels(), std::vector<std::string>{"+$20"});
    EXPECT_EQ(drawnChips("field"), 0);
    EXPECT_EQ(platform.audio.playCount("win_bet_sound"), 1);
    EXPECT_EQ(seat().shownMoney(), 120);
    // The win label outlives its animation and goes when the table is reset.
    table().resetTable();
    runner.step(1);
    EXPECT_TRUE(winLabels().empty());
}

TEST_F(ChipFlowTest, LoseLineSweepsTheChipsToTheRack) {
    run(seat().PlaceChip("prop12", 10));
    settle();
    rules::SettlementLists lost;
    lost.lost = {{"prop12", 10}};
    EXPECT_EQ(settleLines(lost).lostStakes, std::vector<std::int64_t>{10});
    run(seat().LoseLine("prop12", 10));
    EXPECT_EQ(seat().BetValue("prop12"), 0);
    EXPECT_EQ(flying(), 1);
    runner.step(1);
    EXPECT_EQ(drawnChips("prop12"), 0);
    runner.advance(1);
    EXPECT_EQ(flying(), 0) << "removed on arrival";
    // The stake left the money when the chip was placed, so losing it takes nothing more: 100 - 10
    // stays 90.
    EXPECT_EQ(record().money, 90);
    EXPECT_EQ(seat().shownMoney(), 90);
}

TEST_F(ChipFlowTest, APushFliesTheChipHomeAndSaysPush) {
    // putBet books the 25 without charging the seat, so the money is still 100 and the push raises
    // it to 125.
    putBet("dontpassline", 25);
    rules::SettlementLists pushed;
    // The target "player" sends the stake back to the seat instead of to another line.
    pushed.pushed = {{"dontpassline", "player"}};
    EXPECT_EQ(settleLines(pushed).pushedStakes, std::vector<std::int64_t>{25});
    EXPECT_EQ(record().money, 125) << "the model pays the push back at once";
    run(seat().MoveLine("dontpassline", "player", 25));
    EXPECT_EQ(seat().BetValue("dontpassline"), 0);
    EXPECT_EQ(flying(), 1);
    EXPECT_EQ(seat().shownMoney(), 100);
    settle();
    EXPECT_EQ(winLabels(), std::vector<std::string>{"PUSH"});
    EXPECT_EQ(flying(), 0);
    EXPECT_EQ(drawnChips("dontpassline"), 0);
    EXPECT_EQ(seat().shownMoney(), 125);
}

TEST_F(ChipFlowTest, AMovedBetReplacesWhatTheTargetHeld) {
    putBet("come", 10);
    putBet("come6", 30);
    rules::SettlementLists moved;
    moved.moved = {{"come", "come6"}};
    EXPECT_EQ(settleLines(moved).movedAmounts, std::vector<std::int64_t>{10});
    run(seat().MoveLine("come", "come6", 10));
    settle();
    // The moved 10 replaces the 30 that stood on come6; the two are not added up to 40.
    EXPECT_EQ(seat().BetValue("come6"), 10);
    EXPECT_EQ(seat().BetValue("come"), 0);
    EXPECT_EQ(drawnChips("come"), 0);
    EXPECT_GE(drawnChips("come6"), 1);
}

TEST_F(ChipFlowTest, AnInactiveSeatsBookIsEmptiedOnTheNextFrame) {
    putBet("field", 10);
    record().active = false;
    // The seat notices that it is inactive in its frame update, so the book is still full until a
    // frame has run.
    runner.step(1);
    // Empty means that the lines themselves are gone, not that they stay booked with 0.
    EXPECT_TRUE(seat().betValue().empty());
}

TEST_F(ChipFlowTest, EnableChipsRedrawsOddsBuyAndHardwayStacksAsOneChip) {
    run(seat().PlaceChip("buy6", 10));
    run(seat().PlaceChip("buy6", 50));
    settle();
    EXPECT_EQ(drawnChips("buy6"), 2);
    run(seat().EnableChips());
    runner.step(1);
    EXPECT_EQ(drawnChips("buy6"), 1);
    // The two chips of 10 and 50 become the single chip that stands for their total, 60.
    EXPECT_EQ(stack("buy6").lineChips[0]->name, seat().GetChipObject(60)->name);
    EXPECT_TRUE(seat().betValue().contains("hard8")) << "every redrawn line is booked, holding 0 or not";
}

}  // namespace
}  // namespace bs::test

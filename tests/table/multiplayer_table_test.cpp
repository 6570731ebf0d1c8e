// Where the multiplayer twins differ: the tap checks and the server hand-off, the stacks of
// several seats, the seat panels, and the chip flow of other players' seats.
#include "table_fixture.h"

#include <map>

#include "table/settlement_presenter.h"

namespace bs::test {
namespace {

// Opens a multiplayer scene and turns the bet and clear requests meant for the server into lines
// of text in sent, so that a test can compare them with what the book and the seats show. The
// local player is seat 0 with 1000 in money, and seats 1 and 2 join with 500 each. Tests either
// tap the felt as the local player or start a seat's coroutine directly, then step the simulated
// clock and read records, stacks and labels. UpdateOnce must be set, or the profile balance would
// replace seat 0's money as soon as frames run.
struct MultiplayerTest : TableTest {
    std::vector<std::string> sent;
    void SetUp() override {
        TableTest::SetUp();
        open(TableMode::Multiplayer);
        table().sendCrapsBet.connectUnbound([this](const std::string& line, std::int32_t value) {
            sent.push_back("CrapsBet " + line + " " + std::to_string(value));
        });
        table().sendCrapsClearBet.connectUnbound([this](const std::string& line) { sent.push_back("CrapsClearBet " + line); });
        seatPlayer(1, "other-1", 500);
        seatPlayer(2, "other-2", 500);
        // The one-time take-over of the profile balance has its own test.
        seat().UpdateOnce = true;
    }
};

TEST_F(MultiplayerTest, AnAcceptedChipIsPlacedAtOnceAndSentToTheServer) {
    ASSERT_TRUE(tap("field"));
    // The book and the request are checked before a single frame has run. The money is read after
    // the chip's flight has had time to end: 1000 - 10 = 990.
    EXPECT_EQ(seat().BetValue("field"), 10);
    EXPECT_EQ(sent, std::vector<std::string>{"CrapsBet field 10"});
    settle();
    EXPECT_EQ(record().money, 990);
}

TEST_F(MultiplayerTest, TheChipsDialogComesFirstAndAlsoWhenTheChipExceedsTheMoney) {
    record().money = 40;
    // A chip of 50 against 40 in money: tap still returns true, but it ends in a dialog and a
    // toast, and nothing is sent.
    table().selectedChipValue = 50;
    ASSERT_TRUE(tap("field"));
    runner.step(1);
    EXPECT_EQ(dialogs(), std::vector<std::string>{kNotEnoughChips});
    EXPECT_EQ(messages(), std::vector<std::string>{"Not Enough Money"});
    EXPECT_TRUE(sent.empty());

    // Even in clear mode, before anything else.
    record().money = 0;
    pressChip("clear");
    ASSERT_TRUE(tap("field"));
    runner.step(1);
    // The count includes the dialog from the first tap, which is still open.
    EXPECT_EQ(dialogs().size(), 2u);
}

TEST_F(MultiplayerTest, AClearIsOnlyAskedForTheChipsComeBackWithTheServersEcho) {
    putBet("big6", 20);
    pressChip("clear");
    ASSERT_TRUE(tap("big6"));
    EXPECT_EQ(sent, std::vector<std::string>{"CrapsClearBet big6"});
    // The request alone leaves the 20 in the book, and this test plays no server answer.
    EXPECT_EQ(seat().BetValue("big6"), 20);
}

TEST_F(MultiplayerTest, TheTallestStackOfTheSeatsCarriesTheOffMarker) {
    table().SetTableValidBets(false, 8);
    // Equal bets of 10 make the tie between seats 1 and 2, while seat 0 has no chips on the line
    // and so gets no marker either.
    putBet("hard4", 10, 1);
    putBet("hard4", 10, 2);
    table().SetTableValidBets(true, 0);
    EXPECT_TRUE(hasOffMarker("hard4", 1)) << "the lowest seat wins a tie";
    EXPECT_FALSE(hasOffMarker("hard4", 2));
    EXPECT_FALSE(hasOffMarker("hard4", 0));
}

TEST_F(MultiplayerTest, AnotherSeatsDontComeKeepsEveryLayOddsWorking) {
    putBet("dontcome6", 10, 2);
    putBet("dontcomeodds6", 20, 0);
    table().SetTableValidBets(true, 0);
    EXPECT_FALSE(hasOffMarker("dontcomeodds6", 0));
    // Once seat 2 is inactive its dontcome6 no longer counts. The markers are worked out again by
    // the second SetTableValidBets call, and seat 0's unchanged lay odds now get theirs.
    record(2).active = false;
    runner.step(1);
    table().SetTableValidBets(true, 0);
    EXPECT_TRUE(hasOffMarker("dontcomeodds6", 0));
}

TEST_F(MultiplayerTest, WinLabelsHaveASpaceAndResetClearsStrayOffMarkers) {
    putBet("field", 10);
    // The first amount is what the line pays and the second is the stake, so the label shows the
    // gain: 15 - 10 = 5.
    run(seat().WinLine("field", 15, 10));
    runner.advance(1);
    EXPECT_EQ(winLabels(), std::vector<std::string>{"+ $5"});

    // An OFF marker left over a stack that holds no chips goes with the labels.
    Bet3DStruct& empty = table().tableBets.at("buy51");
    empty.Offmarker = table().OFFMarkerPrefab->clone(table().Layer.get());
    empty.Offmarker->setActive(true);
    table().resetTable();
    runner.step(1);
    EXPECT_TRUE(winLabels().empty());
    EXPECT_FALSE(empty.Offmarker);
}

TEST_F(MultiplayerTest, OtherSeatsChipsFlyTooButAnEmptyClearDoesNothing) {
    // PlaceChip is started on the seat itself, which bypasses the tap and its checks; the seat
    // still pays for the chip, 500 - 50 = 450.
    run(seat(1).PlaceChip("prop0", 50), 1);
    settle();
    EXPECT_EQ(record(1).money, 450);
    EXPECT_EQ(drawnChips("prop0", 1), 1);
    EXPECT_EQ(stack("prop0", 1).lineChips[0]->name, "Chip4");
    EXPECT_EQ(betBoxText("prop0", 1), "") << "bet boxes are the local player's";

    // Seat 1 has nothing on hard10, so no chip may turn up in its animation layer.
    run(seat(1).ClearLine("hard10"), 1);
    EXPECT_EQ(seat(1).animationLayer->childCount(), 0);

    run(seat(1).LoseLine("prop0", 50), 1);
    EXPECT_EQ(platform.audio.playCount("dealer_chip_collect"), 1);
}

TEST_F(MultiplayerTest, APushFliesAStackAndPaidStacksGoAfterTheWinAnimation) {
    putBet("dontpassline", 25, 1);
    run(seat(1).MoveLine("dontpassline", "player", 25), 1);
    ASSERT_EQ(seat(1).animationLayer->childCount(), 1);
    EXPECT_EQ(seat(1).animationLayer->child(0)->name, "ChipStack2");
    EXPECT_TRUE(winLabels().empty()) << "only the local seat shows PUSH";

    putBet("field", 10, 1);
    run(seat(1).WinLine("field", 20, 10), 1);
    settle();
    // Together with settle() a full second has passed since WinLine started, and the paid stack is
    // still in the holder: time alone does not remove it, WinStackAnimRoutine does.
    runner.advance(0.5);
    EXPECT_EQ(seat(1).winStackHolder->childCount(), 1) << "paid stacks wait for the animation";
    run(seat(1).WinStackAnimRoutine(), 1);
    // The animator flag is up as soon as the routine starts; 1.1 seconds later the routine has
    // emptied the holder and lowered the flag again.
    EXPECT_TRUE(seat(1).winStackAnimator->bools["WinStack"]);
    runner.advance(1.1);
    EXPECT_EQ(seat(1).winStackHolder->childCount(), 0);
    EXPECT_FALSE(seat(1).winStackAnimator->bools["WinStack"]);
}

TEST_F(MultiplayerTest, SeatPanelsShowNamesMoneyAndTheirBox) {
    CrapsPlayer3D& bot = record(1);
    // Panels don't show these names as stored: bot7 appears as Liam and Guest_12 as G_12. An
    // offline seat shows <Offline> in place of its name until screenOn is set again.
    bot.name = "bot7";
    bot.money = 1500;
    bot.totalBets = 0;
    CrapsPlayer3D& guest = record(2);
    guest.name = "Guest_12";
    guest.screenOn = false;
    runner.step(1);
    EXPECT_EQ(seat(1).nameText->text, "Liam");
    EXPECT_EQ(seat(1).moneyText->text, "$1.5K");
    EXPECT_EQ(seat(2).nameText->text, "<Offline>");
    guest.screenOn = true;
    runner.step(1);
    EXPECT_EQ(seat(2).nameText->text, "G_12");

    // showbetbox decides which of the two boxes a panel shows. With bets and wins both present,
    // the bet box wins while the flag is set and the win box takes its place once it is cleared.
    table().showbetbox = true;
    bot.totalBets = 30;
    bot.totalWins = 80;
    runner.step(1);
    EXPECT_TRUE(seat(1).betBox->activeSelf());
    EXPECT_FALSE(seat(1).Winbox->activeSelf());
    EXPECT_EQ(seat(1).totalbetsText->text, "$30");
    table().showbetbox = false;
    // The amount is far beyond 32 bits, so it also checks that the sum stays wide on its way to
    // the shortened text.
    bot.RoundTotalWins = 2'000'000'000'000;
    runner.step(1);
    EXPECT_FALSE(seat(1).betBox->activeSelf());
    EXPECT_TRUE(seat(1).Winbox->activeSelf());
    EXPECT_EQ(seat(1).totalWinsText->text, "+$2T");
}

TEST_F(MultiplayerTest, TheLocalSeatTakesTheProfileBalanceOnce) {
    LocalPlayer::balance(7777);
    // The fixture has already marked the take-over as done, so it has to be re-armed here.
    seat().UpdateOnce = false;
    record().money = 0;
    runner.step(1);
    EXPECT_EQ(record().money, 0) << "nothing to take over before the table state arrives";
    record().money = 1000;
    runner.step(1);
    EXPECT_EQ(record().money, 7777);
    EXPECT_TRUE(seat().UpdateOnce);
    // With the flag set, a later change of the money stands, even though the profile balance is
    // still different.
    record().money = 5;
    runner.step(1);
    EXPECT_EQ(record().money, 5);
}

TEST_F(MultiplayerTest, HiddenSeatsDrawNothingAndShownOnesShowTheirAdminTag) {
    seat(3).deactivateBlockObject();
    EXPECT_FALSE(seat(3).panel->activeSelf());
    // Seat 3's coroutine is started on seat 2, which is still shown, so it is seat 3's own hidden
    // state that keeps the bet at 0.
    seat(2).startTask(seat(3).ImmediatelySetLine("field", 10));
    EXPECT_EQ(seat(3).BetValue("field"), 0);

    // The tag goes to the seat whose fbID equals the given id; seat 1 gets the same call and stays
    // without one.
    record(2).fbID = "room-owner";
    seat(2).SetAdmintag("room-owner");
    seat(1).SetAdmintag("room-owner");
    EXPECT_TRUE(seat(2).Adminbox->activeSelf());
    EXPECT_FALSE(seat(1).Adminbox->activeSelf());
}

}  // namespace
}  // namespace bs::test

namespace bs::test {
namespace {

// The multiplayer order of a settled roll: losses seat after seat, then each seat's wins with its
// panel, then the pushes; the model holds the result from the start.
TEST_F(MultiplayerTest, SettlementIsShownSeatAfterSeatInTheServersOrder) {
    putBet("field", 10);
    putBet("prop7", 10);
    putBet("field", 20, 1);
    putBet("big8", 30, 1);
    putBet("dontpassline", 25, 1);
    runner.step(1);
    // Won amounts include the stake: seat 1's 20 on the field comes back as 60. A pushed entry
    // names the line and where its chips go instead of an amount.
    rules::SettlementLists local, other;
    local.lost = {{"prop7", 10}};
    local.won = {{"field", 30}};
    other.lost = {{"big8", 30}};
    other.won = {{"field", 60}};
    other.pushed = {{"dontpassline", "player"}};
    // settleLines changes the model while this list is being built, so the presenter below only
    // has to show a result that already stands.
    std::vector<SeatSettlement> settled = {{0, local, settleLines(local, 0)}, {1, other, settleLines(other, 1)}};
    // putBet does not charge the seat, so the sum starts from the full 500: 60 for the field, 25
    // for the push and nothing for the lost 30 on big8.
    EXPECT_EQ(record(1).money, 500 + 60 + 25) << "the model pays before anything is shown";
    EXPECT_EQ(record(1).totalBets, 0);

    std::vector<int> paid;
    SettlementSteps steps;
    steps.seatPaid = [&](const SeatSettlement& s) { paid.push_back(s.seat); };
    seats().startTask(presentSettlement(TableMode::Multiplayer, seats(), settled, steps));
    std::map<std::string, double> emptied;
    const double start = engine.clock.realTime();
    // 320 frames at 40 a second give the presentation eight seconds.
    for (int frame = 0; frame < 40 * 8; ++frame) {
        runner.step(1);
        for (const auto& [line, seatIndex] : std::vector<std::pair<std::string, int>>{
                 {"prop7", 0}, {"field", 0}, {"big8", 1}, {"field", 1}, {"dontpassline", 1}}) {
            const std::string key = line + std::to_string(seatIndex);
            // Keeps the first moment at which a line's shown bet reaches 0. Keys are the line
            // followed by the seat, so prop70 is prop7 at seat 0.
            if (!emptied.contains(key) && seat(seatIndex).shownBet(line) == 0) emptied[key] = engine.clock.realTime() - start;
        }
    }
    EXPECT_EQ(paid, (std::vector<int>{0, 1}));
    // Losses of both seats vanish in the same frame, about 0.8 seconds in. Seat 0's win follows a
    // second later, at about 1.8, then seat 1's win and last its push.
    EXPECT_NEAR(emptied["prop70"], 0.8, 0.05);
    EXPECT_DOUBLE_EQ(emptied["big81"], emptied["prop70"]);
    EXPECT_NEAR(emptied["field0"], emptied["prop70"] + 1.0, 0.05);
    EXPECT_GT(emptied["field1"], emptied["field0"] + 0.4) << "the next seat's wins wait for the last one's";
    EXPECT_GT(emptied["dontpassline1"], emptied["field1"] + 0.2);
    // The other seat's panel shows its winnings from the model once bets are no longer shown.
    table().showbetbox = false;
    runner.step(1);
    EXPECT_TRUE(seat(1).Winbox->activeSelf());
    // The panel shows the gain without the stake: 60 - 20 = 40.
    EXPECT_EQ(seat(1).totalWinsText->text, "+$40");
    EXPECT_EQ(seat(1).shownMoney(), record(1).money) << "every chip is home";
}

}  // namespace
}  // namespace bs::test

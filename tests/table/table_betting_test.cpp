// The offline table's checks of a tap with their messages, clear mode and the chip buttons.
#include "table_fixture.h"

namespace bs::test {
namespace {

// Runs single taps on the offline table from a list of cases, then covers clear mode, chip
// buttons, covering panels and the round driver's hooks in tests of their own. A case puts bets in
// the book, sets the point and the chip, taps one line, and compares the toast, the resulting
// amount and the chip's weight towards the level. Since tap returns true for refused bets as well,
// the outcome has to be read from the messages and the book.
struct TapCase {
    const char* name;
    int point;  // 0: come-out
    // Placed through putBet, which does not charge the seat, so money below is the full amount the
    // seat holds when the tap comes.
    std::vector<std::pair<std::string, std::int32_t>> bets;
    std::int64_t money;
    std::int32_t chip;
    std::string tapped;
    // The odds limit counts what is already there. With 10 on the pass line and a point of 4 the
    // limit is 3 x 10 = 30: odds of 20 plus a chip of 10 just fit, while 25 plus 10 makes 35 and
    // is refused.
    std::string toast;  // empty: accepted
    // With a point set, a tap on a main line adds to its odds, so this can be another line than
    // the one tapped. For a refused tap it holds the unchanged amount.
    std::pair<std::string, std::int32_t> after;  // the line the chip lands on, and its amount
    int rankAdded;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

struct TapChecksTest : TableTest, ::testing::WithParamInterface<TapCase> {};

TEST_P(TapChecksTest, MessageAndBook) {
    const TapCase& c = GetParam();
    open(TableMode::Offline, c.money);
    for (const auto& [line, amount] : c.bets) putBet(line, amount);
    // Comes after the bets because a case may need a line bet made before its point was set. Point
    // 0 stands for the come-out.
    table().SetTableValidBets(c.point == 0, c.point);
    table().selectedChipValue = c.chip;
    ASSERT_TRUE(tap(c.tapped));
    settle();
    const auto toasts = messages();
    if (c.toast.empty()) {
        // The streamed front() is evaluated only when the expectation fails, that is when there is
        // at least one toast.
        EXPECT_TRUE(toasts.empty()) << toasts.front();
    } else {
        // An assertion and not an expectation, because the next line reads toasts[0].
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0], c.toast);
    }
    EXPECT_EQ(seat().BetValue(c.after.first), c.after.second);
    // The chip weighs towards the level once bets close on it, if it is still on the table.
    EXPECT_EQ(Craps_GlobalVar::Get("betvaluelevel", 0), 0);
    // The level is still 0 right after the placement; the weight is added when betting closes, and
    // the step gives the table a frame to do so.
    table().setCanBet(false);
    runner.step(1);
    EXPECT_EQ(Craps_GlobalVar::Get("betvaluelevel", 0), c.rankAdded);
}

// Chip values are 10, 50, 100 and 500 (ranks 1 to 4); the table limit is 1000. A chip that is not
// placed weighs nothing.
INSTANTIATE_TEST_SUITE_P(
    Offline, TapChecksTest,
    ::testing::Values(
        TapCase{"PassOddsWithinThreeTimesOnFour", 4, {{"passline", 10}, {"passlineodds", 20}}, 1000, 10, "passline", "",
                {"passlineodds", 30}, 1},
        TapCase{"PassOddsBeyondThreeTimesOnFour", 4, {{"passline", 10}, {"passlineodds", 25}}, 1000, 10, "passline",
                "Can't bet. Max odds!", {"passlineodds", 25}, 0},
        TapCase{"DontPassOddsSixTimesOnSix", 6, {{"dontpassline", 10}}, 1000, 50, "dontpassline", "",
                {"dontpasslineodds", 50}, 2},
        TapCase{"DontPassOddsBeyondSixTimes", 6, {{"dontpassline", 10}, {"dontpasslineodds", 50}}, 1000, 50,
                "dontpassline", "Can't bet. Max odds!", {"dontpasslineodds", 50}, 0},
        TapCase{"ComeOddsNineFourTimes", 6, {{"come9", 5}}, 1000, 20, "comeodds9", "", {"comeodds9", 20}, 1},
        TapCase{"ComeOddsNineOneMore", 6, {{"come9", 5}, {"comeodds9", 20}}, 1000, 1, "comeodds9",
                "Can't bet. Max odds!", {"comeodds9", 20}, 0},
        TapCase{"NoPassLineBetOnceThePointIsSet", 4, {}, 1000, 10, "passline", "Can't bet. Max odds!",
                {"passlineodds", 0}, 0},
        TapCase{"TableLimitReachedExactly", 0, {{"field", 990}}, 2000, 10, "field", "", {"field", 1000}, 1},
        TapCase{"TableLimitExceeded", 0, {{"field", 990}}, 2000, 20, "field", "Can't bet, Room max allowed bet!",
                {"field", 990}, 0},
        TapCase{"ChipEqualToTheMoney", 0, {}, 100, 100, "field", "Not Enough Money", {"field", 0}, 0},
        TapCase{"ChipOfNoDenominationCountsOne", 0, {}, 1000, 20, "big6", "", {"big6", 20}, 1}));

struct BettingTest : TableTest {};

TEST_F(BettingTest, BetsClosedSaysWaitAndPlacesNothing) {
    open(TableMode::Offline);
    table().setCanBet(false);
    ASSERT_TRUE(tap("field"));
    EXPECT_EQ(messages(), std::vector<std::string>{"Wait for the round to start!"});
    EXPECT_EQ(seat().BetValue("field"), 0);
}

TEST_F(BettingTest, ASeatWithoutMoneySeesTheDialogAndStillGetsNotEnoughMoney) {
    open(TableMode::Offline, 0);
    ASSERT_TRUE(tap("field"));
    runner.step(1);
    // Having no money at all brings both the dialog and the toast, and the bet sound plays
    // although no chip is placed.
    EXPECT_EQ(dialogs(), std::vector<std::string>{kNotEnoughChips});
    EXPECT_EQ(messages(), std::vector<std::string>{"Not Enough Money"});
    EXPECT_EQ(platform.audio.playCount("betsound"), 1);
}

TEST_F(BettingTest, QuickTapsCountTheChipsStillInFlight) {
    CrapsGameVar::ChipValue = {10, 40, 100, 500};
    open(TableMode::Offline, 100);
    // open() has already handed the table 10, 50, 100 and 500, so the chip of 40 must be set again
    // afterwards.
    seats().Setvalidchips(10, 40, 100, 500, "");
    pressChip("midLowChip");
    ASSERT_EQ(table().selectedChipValue, 40);
    // No frame runs between the taps. Two chips of 40 leave 100 - 80 = 20 to spend, so the third
    // is refused even though the first two have not landed.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tap("field"));
    EXPECT_EQ(seat().BetValue("field"), 80);
    EXPECT_EQ(messages(), std::vector<std::string>{"Not Enough Money"});
    settle();
    EXPECT_EQ(record().money, 20);
}

TEST_F(BettingTest, ClearModeTakesTheOddsDownFirstAndLeavesThePassLineDuringAPoint) {
    open(TableMode::Offline);
    putBet("passline", 10);
    putBet("passlineodds", 30);
    table().SetTableValidBets(false, 6);
    // putBet left the money at 1000, so the 10 + 30 on the table are taken off by hand.
    record().money = 960;
    pressChip("clear");
    EXPECT_TRUE(table().clearing);
    // In clear mode no chip is selected, which the table marks with -1.
    EXPECT_EQ(table().selectedChipValue, -1);
    EXPECT_TRUE(table().clear_msg->activeSelf());
    EXPECT_FALSE(table().chipSelector->activeSelf());
    EXPECT_EQ(table().clearButtonimage->sprite, table().ClearSprite[1]);

    ASSERT_TRUE(tap("passline"));
    settle();
    EXPECT_EQ(seat().BetValue("passlineodds"), 0);
    EXPECT_EQ(seat().BetValue("passline"), 10);
    // The first tap returns just the odds: 960 + 30 = 990. The second finds no odds left and must
    // not touch the pass line while the point is 6, nor show a message.
    EXPECT_EQ(record().money, 990);
    ASSERT_TRUE(tap("passline"));
    settle();
    EXPECT_EQ(seat().BetValue("passline"), 10);
    EXPECT_EQ(record().money, 990);
    EXPECT_TRUE(messages().empty());
}

TEST_F(BettingTest, ClearModeOnTheComeOutTakesALineBetDown) {
    open(TableMode::Offline);
    putBet("dontpassline", 50);
    pressChip("clear");
    ASSERT_TRUE(tap("dontpassline"));
    ASSERT_TRUE(tap("field")) << "nothing on it: nothing happens";
    settle();
    EXPECT_EQ(seat().BetValue("dontpassline"), 0);
    // The 50 was never charged, so its return lifts the money above the opening 1000.
    EXPECT_EQ(record().money, 1050);
}

TEST_F(BettingTest, TheClearButtonAgainChoosesThePreviousChip) {
    open(TableMode::Offline);
    pressChip("midHighChip");
    EXPECT_EQ(table().selectedChipValue, 100);
    pressChip("clear");
    pressChip("clear");
    EXPECT_FALSE(table().clearing);
    EXPECT_EQ(table().selectedChipValue, 100);
    // previousChip keeps the name of a chip slot rather than an amount, and that is what leaving
    // clear mode goes back to.
    EXPECT_EQ(table().previousChip, "midHighChipValue");
    EXPECT_TRUE(table().chipSelector->activeSelf());
    EXPECT_FALSE(table().clear_msg->activeSelf());
    EXPECT_EQ(table().clearButtonimage->sprite, table().ClearSprite[0]);

    // A round start ends clear mode the same way.
    pressChip("clear");
    table().ResetChipSelection();
    EXPECT_FALSE(table().clearing);
    EXPECT_EQ(table().selectedChipValue, 100);
}

TEST_F(BettingTest, RebuiltChipButtonsRunOnce) {
    open(TableMode::Offline);
    // open() has already made this call once, so the buttons are now set up for the second time.
    seats().Setvalidchips(10, 50, 100, 500, "");
    pressChip("clear");
    EXPECT_TRUE(table().clearing) << "a doubled handler would toggle clear mode straight back off";
}

TEST_F(BettingTest, TapsWaitWhileAPanelCoversTheTable) {
    open(TableMode::Offline);
    engine::GameObject* rules = engine::GameObject::create("RulesPanel");
    table().RulesPanel = rules;
    // The new panel object is active, so the tap returns true without placing a bet.
    ASSERT_TRUE(tap("field"));
    rules->setActive(false);
    bool exitOpen = true;
    // The hook answers through its reference argument and reads exitOpen at each call, so changing
    // the variable later closes the panel for the table.
    table().isExitPanelOpen.connectUnbound([&](bool& open) { open = exitOpen; });
    ASSERT_TRUE(tap("field"));
    settle();
    EXPECT_EQ(seat().BetValue("field"), 0);
    exitOpen = false;
    ASSERT_TRUE(tap("field"));
    EXPECT_EQ(seat().BetValue("field"), 10);
}

TEST_F(BettingTest, TheRoundDriverTakesAcceptedBetsAndClearsThroughItsHooks) {
    open(TableMode::Offline);
    std::vector<std::string> calls;
    engine::GameObject* driver = engine::GameObject::create("Driver");
    // Connected with the driver object as owner, which ties the life of the hook to that object.
    table().placeLocalBet.connect(driver, [&](const std::string& line, std::int32_t amount) {
        calls.push_back("bet " + line + " " + std::to_string(amount));
    });
    table().clearLocalBet.connect(driver, [&](const std::string& line) { calls.push_back("clear " + line); });
    ASSERT_TRUE(tap("big6"));
    // putBet writes to the seat directly and so leaves no entry in calls.
    putBet("big8", 10);
    pressChip("clear");
    ASSERT_TRUE(tap("big8"));
    EXPECT_EQ(calls, (std::vector<std::string>{"bet big6 10", "clear big8"}));
    // While a driver is connected it takes the bet over, and the table does not place the chip on
    // the seat as well.
    EXPECT_EQ(seat().BetValue("big6"), 0);

    // Once the driver is gone its hooks are too: the table places the chip on the seat itself.
    engine::destroy(driver);
    runner.step(1);
    // The table is still in clear mode from the earlier press; choosing a chip ends it, so the
    // next tap bets again.
    pressChip("lowChip");
    ASSERT_TRUE(tap("big6"));
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(seat().BetValue("big6"), 10);
}

}  // namespace
}  // namespace bs::test

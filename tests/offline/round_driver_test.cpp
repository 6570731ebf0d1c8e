// The offline round driver: seating, the phase through a visit, the test panel's faces, the
// house's dice at the table, and the win-rate and net-gain texts.
#include "offline_fixture.h"

namespace bs::offlinetest {
namespace {

using RoundDriverTest = OfflineTest;

// The profile is filled before the table opens because seating reads it: the seat's record starts
// with the profile's balance and server id. Opening also starts round one, so the round counters
// stand at 1 before any dice are thrown.
TEST_F(RoundDriverTest, SeatsThePlayerAndOpensTheFirstRound) {
    LocalPlayer::balance(12345);
    LocalPlayer::name("Guest1234");
    openTable();
    ASSERT_NE(record(), nullptr);
    EXPECT_TRUE(record()->active);
    EXPECT_EQ(record()->money, 12345);
    EXPECT_EQ(record()->token, "4711");
    EXPECT_TRUE(CrapsGameVar::gamePlayIsOnGoing);
    EXPECT_TRUE(table()->isComeOutRoll());
    EXPECT_EQ(GameRewards::playerStats.TRoundNo, 1);
    EXPECT_EQ(GameRewards::RewardsTaskVariable.RoundCount, 1);
    EXPECT_EQ(CrapsGameVar::RounsinRowcount, 1);
    // The fixture joins a table with an upper limit of 5000, which the label shortens to $5K.
    EXPECT_EQ(runner->text("TableMaxBetLimit"), "TABLE LIMIT :$5K");
    EXPECT_EQ(LocalPlayer::GamePlayedOfflineNo(), 1);
    EXPECT_FALSE(runner->isShown("TestingPanel"));
    EXPECT_FALSE(runner->isShown("LoadingScreenGameScene"));
    EXPECT_EQ(manager()->currentView, CameraViews::BetView);
}

// The profile starts at 10000. The stake leaves the seat's money when the chip is placed (9990),
// and the 7 returns it with 10 won (10010).
TEST_F(RoundDriverTest, PassLineNaturalPaysEvenMoney) {
    openTable();
    ASSERT_TRUE(tap("lowChip", "passline"));
    EXPECT_EQ(bet("passline"), 10);
    EXPECT_EQ(record()->money, 9990);
    rollAndFinish(3, 4);
    EXPECT_EQ(record()->money, 10010);
    EXPECT_EQ(bet("passline"), 0);
    EXPECT_EQ(record()->totalBets, 0);
    EXPECT_EQ(LocalPlayer::balance(), 10000) << "the profile takes the seat's money only when the table is left";
    // The save after the round stores what leaving now would give, so a kill keeps the win.
    EXPECT_EQ(storedText("_balance"), "10010");
}

// Come-out 7 keeps the come-out; come-out 6 sets the point; in the point phase an 8 keeps
// it, the point returns to the come-out, and so does a seven-out.
TEST_F(RoundDriverTest, PhaseFollowsEachTotal) {
    openTable();
    struct Step {
        int d1, d2;
        bool comeOut;
        int marker;
    };
    // The steps form one visit, so their order matters: each roll starts from the phase the one
    // before it left. The 6 sets the point, 8 leaves it, 3+3 makes it; 2 and 11 are decided on the
    // come-out; 10 sets a new point and 2+5 sevens out. No bets are placed, so the phase has to
    // move without any chips on the table.
    for (const Step& s : {Step{3, 4, true, 0}, Step{2, 4, false, 6}, Step{4, 4, false, 6}, Step{3, 3, true, 0},
                          Step{1, 1, true, 0}, Step{5, 6, true, 0}, Step{4, 6, false, 10}, Step{2, 5, true, 0}}) {
        rollAndFinish(s.d1, s.d2);
        EXPECT_EQ(table()->isComeOutRoll(), s.comeOut) << s.d1 << "+" << s.d2;
        EXPECT_EQ(table()->marker(), s.marker) << s.d1 << "+" << s.d2;
        // The phase is held in three places, the table, the game-wide values and the controller,
        // and they have to agree after every round.
        EXPECT_EQ(CrapsGameVar::ComeOut, s.comeOut);
        EXPECT_EQ(CrapsGameVar::Marker, s.marker);
        EXPECT_EQ(controller()->IsComeout, s.comeOut);
        EXPECT_EQ(controller()->Marker, s.marker);
    }
    // One round from opening the table and one more after each of the eight rolls.
    EXPECT_EQ(GameRewards::playerStats.TRoundNo, 9);
}

TEST_F(RoundDriverTest, TestPanelFacesOrSevenWithAToast) {
    openTable();
    struct Case {
        const char* first;
        const char* second;
        DicePair dice;
        bool toast;
    };
    // Both fields must hold a whole number from 1 to 6, and spaces around it are ignored. One bad
    // field discards both: "7" and "3" give 5-2, not a 3 with a replacement. Accepted faces keep
    // the order they were typed in.
    for (const Case& c : {Case{"3", "4", {3, 4}, false}, Case{"6", "6", {6, 6}, false}, Case{"7", "3", {5, 2}, true},
                          Case{"x", "2", {5, 2}, true}, Case{"", "1", {5, 2}, true}, Case{"0", "1", {5, 2}, true},
                          Case{" 2", "5 ", {2, 5}, false}}) {
        // The fields are filled and the choice called directly, so no roll starts and no frames
        // pass between the cases.
        controller()->Dice1Input->text = c.first;
        controller()->Dice2Input->text = c.second;
        constexpr const char* kRefused = "Given input was not integer number or valid number,making roll for 7";
        // Toasts of earlier cases can still be on screen, so finding the text proves nothing; only
        // a rise in its count shows that this case raised one.
        auto refusals = [&] {
            const auto shown = toasts();
            return std::count(shown.begin(), shown.end(), kRefused);
        };
        const auto before = refusals();
        EXPECT_EQ(controller()->chooseDice(), c.dice) << c.first << "/" << c.second;
        const bool shown = refusals() > before;
        EXPECT_EQ(shown, c.toast) << c.first << "/" << c.second;
    }
}

TEST_F(RoundDriverTest, RollButtonInTestModeOnlyOpensThePanel) {
    openTable();
    const int clicks = platform->audio.playCount("buttonclick");
    ASSERT_TRUE(runner->press("roll"));
    EXPECT_TRUE(runner->isShown("TestingPanel"));
    EXPECT_FALSE(controller()->rollRunning());
    EXPECT_EQ(platform->audio.playCount("buttonclick"), clicks + 1);
}

TEST_F(RoundDriverTest, SecondRollPressDuringARollIsIgnored) {
    // With test mode off the roll button throws at once instead of opening the panel.
    openTable(false);
    ASSERT_TRUE(runner->press("roll"));
    // The routine's id identifies the roll in progress. If the second call started another
    // routine, the id would change even if the round still finished normally.
    const auto first = controller()->DiceRoutine.id();
    runner->step(2);
    controller()->RollDice();
    EXPECT_EQ(controller()->DiceRoutine.id(), first);
    finishRound();
    EXPECT_EQ(controller()->ledger().rolls, 1);
}

// With six losing rolls behind it the house favours the book's rig lines, a key left at 0
// included.
TEST_F(RoundDriverTest, FavourPathThrowsTheHardwayOfALineHoldingChips) {
    openTable(false);
    table()->loseCounter = 6;
    // The chips are written straight into the book, so no money leaves the seat. The hard way to 8
    // is 4-4, hence two fours in the newest slot of the strip.
    table()->model()->seats[0].book["hard8"] = 10;
    runner->press("roll");
    finishRound();
    EXPECT_EQ(handler()->slotImage(0, true)->sprite, "dice/red_4");
    EXPECT_EQ(handler()->slotImage(0, false)->sprite, "dice/red_4");
}

TEST_F(RoundDriverTest, PuckOnTakesTheSevenOffTheFavourList) {
    openTable();
    rollAndFinish(2, 4);  // point 6: the puck is on
    ASSERT_TRUE(table()->onMarker->activeInHierarchy());
    ASSERT_TRUE(tap("lowChip", "prop7"));
    // The point needed chosen faces, so test mode is switched off only now, to let the house pick
    // the next dice. The losing streak is also set after that roll, because settling a roll can
    // change the counter.
    controller()->Istesting = false;
    table()->loseCounter = 6;
    // The seven is the one line holding chips; with the puck on it is never favoured, and the
    // roll is thrown the ordinary way.
    runner->press("roll");
    finishRound();
    EXPECT_FALSE(table()->RiggList.contains("prop7"));
}

TEST_F(RoundDriverTest, NetGainTextsAndColours) {
    struct Case {
        std::int64_t bets, wins;
        const char* text;
        engine::Color colour;
    };
    // The colours are sampled from a plain loss and a plain win and compared by their stronger
    // channel, so the exact shades are not fixed here.
    const engine::Color red = tally::netGainColour(1, 0);
    const engine::Color green = tally::netGainColour(0, 1);
    EXPECT_GT(red.r, red.g);
    EXPECT_GT(green.g, green.r);
    // The net is wins minus bets: 2520 - 20 gives 2500, shown as +$2.5K. An even result has no
    // sign and stays white.
    for (const Case& c : {Case{0, 0, "Net Gain: $0", engine::Color::white()}, Case{10, 10, "Net Gain: $0", engine::Color::white()},
                          Case{10, 0, "Net Gain: -$10", red}, Case{0, 100, "Net Gain: +$100", green},
                          Case{1500, 0, "Net Gain: -$1.5K", red}, Case{20, 2520, "Net Gain: +$2.5K", green}}) {
        EXPECT_EQ(tally::netGainText(c.bets, c.wins), c.text);
        EXPECT_EQ(tally::netGainColour(c.bets, c.wins), c.colour);
    }
}

TEST_F(RoundDriverTest, WinRateIsWinsOverBetsInWholePercent) {
    openTable();
    struct Case {
        std::int64_t bet, won;
        const char* rate;
    };
    // The percentage is cut, not rounded: 50 of 300 is 16.67 and gives 16. It may exceed 100, and
    // with no bets it is 0 even when something was won.
    for (const Case& c : {Case{0, 0, "0"}, Case{0, 50, "0"}, Case{300, 50, "16"}, Case{300, 250, "83"}, Case{100, 250, "250"}}) {
        GameRewards::playerStats.TBetAmt = c.bet;
        GameRewards::playerStats.TwinAmt = c.won;
        controller()->setWinRate();
        EXPECT_EQ(GameRewards::playerStats.Winrate, c.rate);
    }
}

// The offline table counts its bets into the day's amount and the statistics, so that the
// win rate reflects offline play.
TEST_F(RoundDriverTest, BetsAndWinsReachTheStatistics) {
    openTable();
    ASSERT_TRUE(tap("lowChip", "passline"));
    ASSERT_TRUE(tap("lowChip", "field"));
    // An 11 wins on the come-out pass line and in the field, each paying back 10 of stake and 10
    // of winnings.
    rollAndFinish(5, 6);  // pass wins 20, field wins 20
    EXPECT_EQ(LocalPlayer::Dailybetamount(), 20);
    EXPECT_EQ(GameRewards::playerStats.TBetAmt, 20);
    // The largest bet is the roll's total over both lines, not the largest single chip.
    EXPECT_EQ(GameRewards::playerStats.MaxBetNo, 20);
    EXPECT_EQ(LocalPlayer::Dailywinamount(), 40);
    EXPECT_EQ(GameRewards::playerStats.TwinAmt, 40);
    EXPECT_EQ(GameRewards::playerStats.MaxWinNo, 40);
    EXPECT_EQ(GameRewards::playerStats.Winrate, "200");
    // The seat's round wins are net of stakes, 40 - 20, while the daily and statistics amounts
    // above count the full 40 paid.
    EXPECT_EQ(record()->RoundTotalWins, 20);
}

TEST_F(RoundDriverTest, AdvertHookIsLoggedButNeverRequestedWithoutAConnection) {
    openTable();
    CrapsGameVar::canShowAd = true;
    int requests = 0;
    Craps_Offline3DController::requestInterstitial = [&requests] { ++requests; };
    rollAndFinish(1, 2);
    const std::string log = logText();
    EXPECT_NE(log.find("Interstitial1"), std::string::npos);
    EXPECT_EQ(log.find("Interstitial2"), std::string::npos);
    EXPECT_EQ(requests, 0);
    // The flag stays set when no request was made, which lets the next roll try again once a
    // connection is reported.
    EXPECT_TRUE(CrapsGameVar::canShowAd);

    Craps_Offline3DController::socketOpen = [] { return true; };
    rollAndFinish(1, 2);
    EXPECT_NE(logText().find("Interstitial3"), std::string::npos);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(CrapsGameVar::canShowAd);
    // The hooks are static and the fixture's teardown does not reset them. The request hook also
    // refers to this test's local counter, so it must be cleared before the test returns.
    Craps_Offline3DController::socketOpen = nullptr;
    Craps_Offline3DController::requestInterstitial = nullptr;
}

// The offline driver is a house that speaks in table events: replaying what it applied to the
// table model onto a copy taken before gives the same table, money and books included.
TEST_F(RoundDriverTest, TheTableIsTheSumOfTheHousesEvents) {
    openTable();
    table::TableModel& live = *table()->model();
    // A copy, while live is a reference to the table's own model. It is taken before the listener
    // is attached and after the table has opened, so both start from the same state with bets
    // open.
    table::TableModel replay = live;
    int events = 0;
    live.onApplied.listener = [&](const table::TableEvent& e) {
        replay.apply(e);
        ++events;
    };
    for (const auto& [d1, d2] : std::vector<std::pair<int, int>>{{3, 3}, {2, 2}, {6, 1}, {5, 6}}) {
        // The result of each tap is not checked, so a line that refuses chips in the current phase
        // does not fail the test. Clearing the field afterwards brings bets taken back into the
        // replay as well.
        for (const char* line : {"passline", "field", "hard6", "come", "passlineside"}) tap("lowChip", line);
        ASSERT_TRUE(runner->press("clear"));
        table()->tableGUI()->tapLine("field");
        ASSERT_TRUE(runner->press("lowChip"));
        runner->step(12);
        rollAndFinish(d1, d2);
    }
    // The listener refers to the local replay and counter, while the table's model outlives them
    // until teardown.
    live.onApplied.listener = nullptr;
    // Guards against an empty comparison: with hardly any events, two nearly untouched tables
    // would match anyway.
    EXPECT_GT(events, 20);
    const table::SeatState& a = live.seats[0];
    const table::SeatState& b = replay.seats[0];
    EXPECT_EQ(b.record.money, a.record.money);
    EXPECT_EQ(b.record.totalBets, a.record.totalBets);
    EXPECT_EQ(b.record.totalWins, a.record.totalWins);
    EXPECT_EQ(b.record.RoundTotalWins, a.record.RoundTotalWins);
    EXPECT_EQ(b.book, a.book);
    EXPECT_EQ(replay.phase, live.phase);
    EXPECT_EQ(replay.canBet, live.canBet);
    EXPECT_EQ(replay.lastDice, live.lastDice);
    // Only the sums are compared: the seat's money plus its chips on the layout must equal both
    // parts of what leaving now would give.
    EXPECT_EQ(a.record.money + a.record.totalBets, controller()->exitMoney().offTable + controller()->exitMoney().onTable);
}

}  // namespace
}  // namespace bs::offlinetest

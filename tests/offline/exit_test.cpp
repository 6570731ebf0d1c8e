// Leaving the offline table: the exit dialog, the credit-back of the chips on the layout, the
// profile written from the seat, and a table left while a roll is under way.
#include <random>
#include "offline_fixture.h"

namespace bs::offlinetest {
namespace {

using ExitTest = OfflineTest;

bool home(engine::Engine& e) { return e.activeScene().name() == "HomeScene"; }

TEST_F(ExitTest, LeavingWithChipsOnTheLayoutCreditsThemBack) {
    openTable();
    ASSERT_TRUE(tap("highChip", "passline"));
    ASSERT_TRUE(tap("midHighChip", "field"));
    ASSERT_EQ(record()->money, 9850);
    pressKey(engine::Key::Escape);
    ASSERT_EQ(dialogs(), (std::vector<std::string>{"Are you sure you want to exit?"}));
    // A second back press while the dialog shows changes nothing.
    pressKey(engine::Key::Escape);
    EXPECT_EQ(dialogs().size(), 1u);
    ASSERT_TRUE(runner->press("yes"));
    const double left = engine->clock.time();
    runner->step(1);
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"Room closed,your bet of $150 will be credited back to you."}));
    EXPECT_EQ(LocalPlayer::balance(), 10000);
    EXPECT_EQ(storedText("_balance"), "10000");
    EXPECT_TRUE(handler()->ExitpanelOpen);
    ASSERT_TRUE(runner->runUntil([this] { return home(*engine); }, 5));
    EXPECT_NEAR(engine->clock.time() - left, 2.0, 0.06);
    EXPECT_EQ(Craps_Offline3DController::lastVisit.creditBack, 150);
    EXPECT_EQ(CrapsGameVar::Marker, 0);
    EXPECT_TRUE(CrapsGameVar::ComeOut);
}

TEST_F(ExitTest, LeavingWithNothingOnTheLayoutGoesHomeAtOnce) {
    openTable();
    rollAndFinish(5, 6);
    pressKey(engine::Key::Escape);
    ASSERT_TRUE(runner->press("yes"));
    runner->step(2);
    EXPECT_TRUE(home(*engine));
    EXPECT_EQ(LocalPlayer::balance(), 10000);
}

TEST_F(ExitTest, NoKeepsThePlayerAtTheTable) {
    openTable();
    pressKey(engine::Key::Escape);
    ASSERT_TRUE(runner->press("no"));
    runner->step(1);
    EXPECT_FALSE(handler()->ExitpanelOpen);
    EXPECT_TRUE(dialogs().empty());
    // The dialog's own time-out counts as no.
    pressKey(engine::Key::Escape);
    runner->advance(7.1);
    EXPECT_FALSE(handler()->ExitpanelOpen);
    EXPECT_EQ(engine->activeScene().name(), kOfflineTableScene);
}

TEST_F(ExitTest, ForcedExitReturnsEverythingAtOnce) {
    openTable();
    ASSERT_TRUE(tap("lowChip", "passline"));
    handler()->ForceExitGame();
    EXPECT_EQ(LocalPlayer::balance(), 10000);
    EXPECT_EQ(storedText("_balance"), "10000");
    runner->step(1);
    EXPECT_TRUE(home(*engine));
    EXPECT_TRUE(dialogs().empty());
}

// The dialog's destroy hook answers no to the scene handler as the scene goes, which must
// still be there: by the forced exit, and by closing the window (the fixture's tear-down).
TEST_F(ExitTest, TheTableClosesSafelyWithItsExitDialogOpen) {
    openTable();
    pressKey(engine::Key::Escape);
    ASSERT_EQ(dialogs().size(), 1u);
    handler()->ForceExitGame();
    runner->step(1);
    EXPECT_TRUE(home(*engine));
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(ExitTest, TheWindowClosesSafelyWithTheExitDialogOpen) {
    openTable();
    pressKey(engine::Key::Escape);
    ASSERT_EQ(dialogs().size(), 1u);
}

// A chip still flying to the layout is both on the seat's total and not yet off its money:
// it is returned once.
TEST_F(ExitTest, ChipInFlightIsCountedOnce) {
    openTable();
    ASSERT_TRUE(runner->press("lowChip"));
    ASSERT_TRUE(table()->tableGUI()->tapLine("passline"));
    handler()->ForceExitGame();
    EXPECT_EQ(LocalPlayer::balance(), 10000);
}

// Once the dice are chosen the roll stands, wherever its presentation or its settlement is
// when the player leaves: what it pays is paid, what it takes is taken.
TEST_F(ExitTest, RollUnderWayIsSettledWhenTheTableIsLeft) {
    struct Case {
        const char* when;
        std::function<bool(OfflineTest&)> reached;
    };
    const std::vector<Case> cases = {
        {"during the throw", [](OfflineTest& t) { return t.controller()->rollRunning() && !t.table()->canBet(); }},
        {"after the losses", [](OfflineTest& t) { return t.shown("passline") == 0; }},
        {"during the wins", [](OfflineTest& t) { return t.shown("prop12") == 0 && t.shown("field") > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        LocalPlayer::balance(10000);
        openTable();
        for (const char* line : {"passline", "field", "prop12", "dontpassline"}) ASSERT_TRUE(tap("lowChip", line));
        rollFaces(6, 6);  // passline -10; field +30 (40 back); prop12 +300 (310 back); don't pass pushes
        ASSERT_TRUE(runner->runUntil([&] { return c.reached(*this); }, 30));
        // What leaving would give is known before leaving, and leaving gives it.
        const ExitMoney before = controller()->exitMoney();
        EXPECT_EQ(before.offTable + before.onTable, 10000 - 10 + 30 + 300);
        handler()->ForceExitGame();
        EXPECT_EQ(LocalPlayer::balance(), 10000 - 10 + 30 + 300);
        const VisitLedger& visit = Craps_Offline3DController::lastVisit;
        EXPECT_EQ(10000 - visit.staked + visit.returned, LocalPlayer::balance());
        runner->step(2);
        ASSERT_TRUE(home(*engine));
    }
}

// However far a visit has gone (a chip in flight, a throw, a settlement half paid), a save
// stores the balance a forced exit at that moment gives, so a game killed after the save comes
// back exactly as if it had been left then.
TEST_F(ExitTest, ASaveAtAnyMomentStoresWhatLeavingThenGives) {
    std::mt19937 rng(20261224);
    auto face = [&] { return static_cast<int>(rng() % 6) + 1; };
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        openTable();
        for (unsigned r = rng() % 3; r > 0; --r) {
            tap("lowChip", "passline");
            tap("lowChip", "field");
            rollAndFinish(face(), face());
        }
        for (const char* line : {"passline", "field", "prop12", "dontpassline", "come"})
            if (rng() % 2) tap(rng() % 2 ? "lowChip" : "midLowChip", line);
        if (trial % 5 == 0) {
            // A chip still flying to the layout.
            ASSERT_TRUE(runner->press("lowChip"));
            table()->tableGUI()->tapLine("field");
            runner->step(static_cast<int>(rng() % 8));
        } else {
            rollFaces(face(), face());
            runner->step(static_cast<int>(rng() % 240));
        }
        LocalPlayer::SaveLocalPlayer();
        const std::string saved = storedText("_balance");
        handler()->ForceExitGame();
        EXPECT_EQ(saved, std::to_string(LocalPlayer::balance()));
        runner->step(2);
        ASSERT_TRUE(home(*engine));
        LocalPlayer::SaveLocalPlayer();
        EXPECT_EQ(storedText("_balance"), saved) << "between tables the balance in memory is stored";
    }
}

}  // namespace
}  // namespace bs::offlinetest

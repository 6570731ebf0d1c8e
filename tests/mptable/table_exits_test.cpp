// The roads out of the multiplayer table: the exit dialog, the room closing ("game_over") and
// the slow-connection offer each hand the seat's money and its bets back to the profile once;
// while seated, every save stores what leaving at that moment would give.
#include "table_fixture.h"

#include "rules/dealer.h"

using namespace bs;
using namespace bs::mptest;

namespace {

struct TableExitTest : TableTest {
    void pressKey(engine::Key key) {
        engine->input.pressKey(key);
        runner->step(1);
        engine->input.releaseKey(key);
        runner->step(1);
    }
    bool home() const { return engine->activeScene().name() == "HomeScene"; }
};

TEST_F(TableExitTest, LeavingByTheExitDialogCreditsTheBetsBackOnce) {
    startServer(tableRounds({"--betting-seconds", "30", "--clock-tick-seconds", "1"}));
    sitAt("p-gina");
    // Before the bet and with it, a save stores what leaving now gives.
    EXPECT_EQ(LocalPlayer::balanceToStore(), 10000);
    ASSERT_TRUE(bettingOpen());
    ASSERT_TRUE(tap("big6", "highChip"));
    ASSERT_TRUE(tap("field", "midLowChip"));
    const std::int64_t onTable = session()->seatBets();
    ASSERT_GT(onTable, 500);
    EXPECT_EQ(session()->seatMoney(), 10000 - onTable);
    EXPECT_EQ(LocalPlayer::balanceToStore(), 10000);
    EXPECT_EQ(LocalPlayer::balance(), 10000);  // the balance in memory waits for the exit

    pressKey(engine::Key::Escape);
    ASSERT_TRUE(runner->press("yes"));
    // The credit-back dialog tells the player, the balance already holds the chips.
    EXPECT_NE(runner->text("Canvas").size(), 0u);
    EXPECT_EQ(LocalPlayer::balance(), 10000);
    EXPECT_EQ(Craps_MultiplayerScene3DManager::creditedBack_, onTable);
    // A second road out during the credit-back wait adds nothing.
    Craps_MultiplayerScene3DManager::instance->ForceExitGame();
    ASSERT_TRUE(pace([&] { return home(); }, 5));
    runner->step(2);
    EXPECT_EQ(LocalPlayer::balance(), 10000);
    EXPECT_EQ(LocalPlayer::seatedBalance, nullptr);
    EXPECT_EQ(LocalPlayer::balanceToStore(), 10000);
    // Pressing the credit-back dialog's button on the home screen changes nothing either.
    runner->press("OK");
    runner->step(2);
    EXPECT_EQ(LocalPlayer::balance(), 10000);
}

TEST_F(TableExitTest, ADropAfterTheDiceKeepsTheServersFigureNotTheStakesItTook) {
    // A long roll: the dice are out, the result is not, while the connection goes.
    startServer(tableRounds({"--betting-seconds", "2", "--clock-tick-seconds", "0.5", "--roll-seconds", "4"}));
    sitAt("p-ivy");
    ASSERT_TRUE(bettingOpen());
    ASSERT_TRUE(tap("big6", "highChip"));
    ASSERT_TRUE(tap("field"));
    ASSERT_EQ(session()->seatBets(), 510);
    const rules::Phase phase = session()->model().phase;
    const int settled = session()->settledRounds();
    session()->model().lastDice.reset();  // the dice of an earlier roll
    ASSERT_TRUE(pace([] { return session()->model().lastDice.has_value(); }, 8));
    const auto [d1, d2] = *session()->model().lastDice;

    // What the server holds from the dice on: the roll settled, the big 6 standing if it does.
    rules::Dealer dealer;
    dealer.SetCurrentTableSettings(phase.isComeOutRoll, phase.marker);
    const rules::SettlementLists& lists = dealer.rollForPlayer({{"big6", 500}, {"field", 10}}, d1, d2);
    std::int64_t expected = 10000 - 510;
    for (const auto& [line, amount] : lists.won) expected += amount;
    const int total = d1 + d2;
    if (total != 6 && total != 7) expected += 500;
    ASSERT_EQ(session()->settledRounds(), settled) << "the result came before the test looked";
    // A save now (a kill would keep it) and the drop's road out both hold that figure.
    EXPECT_EQ(LocalPlayer::balanceToStore(), expected) << d1 << "+" << d2;
    Craps_MultiplayerScene3DManager::instance->ForceExitGame();
    ASSERT_TRUE(pace([&] { return home(); }, 5));
    EXPECT_EQ(LocalPlayer::balance(), expected);
}

TEST_F(TableExitTest, AnExitWithNothingOnTheTableLeavesAtOnce) {
    startServer(tableRounds({"--betting-seconds", "30", "--clock-tick-seconds", "1"}));
    sitAt("p-hank", "Test Table", 7000);
    WsClient watcher(server->port());
    ASSERT_TRUE(watcher.identify("p-watch2"));
    ASSERT_TRUE(watcher.joinRoom("Test Table"));
    ASSERT_TRUE(pace([] { return seat(1).record.active; }));
    pressKey(engine::Key::Escape);
    ASSERT_TRUE(runner->press("yes"));
    runner->step(1);
    EXPECT_TRUE(home());
    EXPECT_EQ(LocalPlayer::balance(), 7000);
    EXPECT_EQ(Craps_MultiplayerScene3DManager::creditedBack_, 0);
    EXPECT_TRUE(watcher.waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_LEFT" && j.value("TOKEN", "") == "p-hank";
    }));
}

TEST_F(TableExitTest, TheRoomClosingCreditsTheBetsOnce) {
    startServer(tableRounds({"--betting-seconds", "30", "--clock-tick-seconds", "1"}));
    // The room's creator is another player; this client joins by the code.
    WsClient owner(server->port());
    ASSERT_TRUE(owner.identify("p-owner"));
    owner.sendJson(Json{{"type", "create_private_room"}, {"fb_id", ""}, {"room_pass", ""},
                        {"chips", {1000, 2000, 5000, 10000}}, {"room_index", 0}});
    const auto created = owner.waitForType("create_private_room");
    ASSERT_TRUE(created && created->value("success", false));
    const std::string code = created->value("room_name", "");
    introduce("p-ivy", 20000);
    CoreSocket::Send(ZoRequest::JoinPrivateRoom{"join_private_room", "", "room" + code, ""});
    ASSERT_TRUE(pace([&] { return lobby->count("join_private_room") == 1; }));
    ASSERT_TRUE(lobby->last("join_private_room").value("success", false));
    CrapsGameVar::joinedUpperLimit = 50000;
    openTable();
    Craps_MultiplayerScene3DManager* manager = Craps_MultiplayerScene3DManager::instance;
    EXPECT_TRUE(manager->isPrivateRoom);
    EXPECT_EQ(manager->PrivateRoomName, code);
    EXPECT_EQ(runner->text("PrivateRoomCodetext"), "ROOM CODE : " + code);
    EXPECT_FALSE(manager->isAdmin());
    ASSERT_TRUE(pace([] { return seat(1).record.active && seat(1).record.token == "p-owner"; }));
    // Only the creator may remove a player: this client is told so and nothing is sent.
    manager->KickPlayerFromRoom("p-owner");
    bool toldSo = false;
    for (const auto& t : runner->visibleTexts()) toldSo |= t.find("Only Admin can remove players from the room!") != std::string::npos;
    EXPECT_TRUE(toldSo);
    idle(0.3);
    EXPECT_TRUE(seat(1).record.active);

    ASSERT_TRUE(bettingOpen());
    ASSERT_TRUE(tap("big6", "midLowChip"));
    ASSERT_EQ(session()->seatBets(), 2000);
    // The creator leaves: the room closes.
    owner.sendJson(Json{{"type", "leave_room_terminate"}});
    ASSERT_TRUE(pace([] { return LocalPlayer::seatedBalance == nullptr; }, 5));
    EXPECT_EQ(LocalPlayer::balance(), 20000);
    EXPECT_EQ(Craps_MultiplayerScene3DManager::creditedBack_, 2000);
    ASSERT_TRUE(runner->press("OK"));
    ASSERT_TRUE(pace([&] { return home(); }, 5));
    runner->step(2);
    EXPECT_EQ(LocalPlayer::balance(), 20000);
}

TEST_F(TableExitTest, TheSlowConnectionRoadHandsTheChipsBackToo) {
    startServer(tableRounds({"--betting-seconds", "30", "--clock-tick-seconds", "1"}));
    sitAt("p-jack");
    ASSERT_TRUE(bettingOpen());
    ASSERT_TRUE(tap("big6", "highChip"));
    ASSERT_EQ(session()->seatBets(), 500);
    Craps_MultiplayerScene3DManager* manager = Craps_MultiplayerScene3DManager::instance;
    const std::string late =
        R"({"type":"timestamp","timestamp":")" + engine::DateTime::now().addSeconds(-10).toString() + "\"}";
    // Late, late, then in time: the count goes back to 0 and nothing shows.
    manager->OnTimeStamp(late);
    manager->OnTimeStamp(late);
    manager->OnTimeStamp(R"({"type":"timestamp","timestamp":")" + engine::DateTime::now().toString() + "\"}");
    EXPECT_EQ(manager->SlowTimeCount, 0);
    for (int i = 0; i < 5; ++i) manager->OnTimeStamp(late);
    EXPECT_EQ(manager->SlowTimeCount, 0);
    // The offer to leave: its button writes the seat back like every other road out.
    auto dialogs = runner->findAll("OK");
    ASSERT_GE(dialogs.size(), 2u);
    ASSERT_TRUE(pace([&] {
        runner->press("OK");
        return home();
    }, 8));
    runner->step(2);
    EXPECT_EQ(LocalPlayer::balance(), 10000);
    EXPECT_EQ(LocalPlayer::seatedBalance, nullptr);
}

}  // namespace

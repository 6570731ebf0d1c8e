// The table session against the real game server: another player's bets and clears, a whole
// round with the clock, the dice, this client's settlement of every seat against the server's
// SYNC, one table_update every fifth round, and a reconnect within the grace time, for a
// registered player and for one the backend has not registered yet.
#include "table_fixture.h"

#include "engine/render.h"
#include "profile/game_rewards.h"

using namespace bs;
using namespace bs::mptest;

namespace {

struct TableSessionTest : TableTest {};

TEST_F(TableSessionTest, TwoPlayersSeeEachOthersBetsAndClears) {
    startServer(tableRounds());
    sitAt("p-alice");
    WsClient bob(server->port());
    ASSERT_TRUE(bob.identify("p-bob", 8000));
    ASSERT_TRUE(bob.joinRoom("Test Table"));
    // Bob takes the next free seat at Alice's table.
    ASSERT_TRUE(pace([] { return seat(1).record.active; }));
    EXPECT_EQ(seat(1).record.token, "p-bob");
    EXPECT_EQ(seat(1).record.money, 8000);
    EXPECT_EQ(seat(0).record.token, "p-alice");
    // The dealer's side stands here as at the offline table: the rack with its picture, the
    // dealer's rig at rest.
    engine::GameObject* rackTop = runner->find("ChipRackTop");
    ASSERT_NE(rackTop, nullptr);
    EXPECT_EQ(rackTop->get<engine::MeshRenderer>()->texture, "table/chip_rack");
    EXPECT_TRUE(runner->find("dealerAnim")->get<engine::Animator>()->triggers["Idle"]);

    ASSERT_TRUE(bettingOpen());
    bob.bet("field", 50);
    ASSERT_TRUE(tap("big6"));
    // Bob's chip is on Alice's table, in the model at once and on his seat's book.
    ASSERT_TRUE(pace([] { return seat(1).bet("field") == 50; }, 3));
    EXPECT_EQ(seat(1).record.money, 7950);
    EXPECT_EQ(Craps_SceneVar3D::instance->GetPlayerBlock(1)->BetValue("field"), 50);
    // Alice's chip reached Bob, under her token.
    const auto relayed = bob.waitFor([](const Json& j) {
        return j.value("type", "") == "CRAPS_BET" && j.value("TOKEN", "") == "p-alice";
    });
    ASSERT_TRUE(relayed);
    EXPECT_EQ(relayed->value("LINE", ""), "big6");
    EXPECT_EQ(relayed->value("AMOUNT", ""), "10");
    EXPECT_EQ(seat(0).bet("big6"), 10);
    EXPECT_EQ(seat(0).record.money, 9990);

    // Bob clears: his line comes down on Alice's table and his money is whole again.
    bob.sendJson(Json{{"type", "CRAPS_CLEAR"}, {"bet_name", "field"}});
    ASSERT_TRUE(pace([] { return seat(1).bet("field") == 0; }, 3));
    EXPECT_EQ(seat(1).record.money, 8000);
    // Alice clears: the line comes down only through the server's echo, which Bob gets too.
    table()->OnLineClearClicked("big6");
    EXPECT_EQ(seat(0).bet("big6"), 10);
    ASSERT_TRUE(pace([] { return seat(0).bet("big6") == 0; }, 3));
    EXPECT_EQ(seat(0).record.money, 10000);
    EXPECT_TRUE(bob.waitFor([](const Json& j) {
        return j.value("type", "") == "CRAPS_CLEAR" && j.value("TOKEN", "") == "p-alice";
    }));
}

TEST_F(TableSessionTest, AWholeRoundIsSettledHereAsTheServerSettlesIt) {
    // A result long enough for the seats to show the whole settlement before the next roll.
    startServer(tableRounds({"--betting-seconds", "3", "--clock-tick-seconds", "0.5", "--result-seconds", "5"}));
    sitAt("p-carol");
    WsClient dave(server->port());
    ASSERT_TRUE(dave.identify("p-dave", 9000));
    ASSERT_TRUE(dave.joinRoom("Test Table"));
    ASSERT_TRUE(pace([] { return seat(1).record.active; }));
    Craps_SceneBackgroundHandler3D* scene = Craps_SceneBackgroundHandler3D::instance;

    // Bets for both seats on one-roll lines, open in either phase and settled by any roll.
    ASSERT_TRUE(bettingOpen(4));
    EXPECT_TRUE(scene->Timer->activeSelf());  // the clock ring counts the window down
    EXPECT_GT(scene->CLOCK_TOTAL, 0);
    ASSERT_TRUE(tap("field", "midLowChip"));
    ASSERT_TRUE(tap("prop7"));
    dave.bet("field", 100);
    dave.bet("prop11", 50);
    ASSERT_TRUE(pace([] { return seat(1).bet("field") == 100 && seat(1).bet("prop11") == 50; }, 3));
    const int settledBefore = session()->settledRounds();
    ASSERT_TRUE(pace([&] { return session()->settledRounds() > settledBefore; }, 6));
    // The dice came and the table closed for them.
    EXPECT_GE(session()->dice1, 1);
    EXPECT_LE(session()->dice1, 6);
    EXPECT_GE(session()->dice2, 1);
    EXPECT_LE(session()->dice2, 6);
    // One-roll lines are settled whatever came; the round's SYNCs agree with this client.
    EXPECT_EQ(seat(0).bet("field"), 0);
    EXPECT_EQ(seat(0).bet("prop7"), 0);
    EXPECT_EQ(seat(1).bet("field"), 0);
    // The settled roll was saved as what leaving now would give.
    EXPECT_EQ(engine::services().prefs->storedString("_balance").value_or(""),
              std::to_string(session()->seatMoney() + session()->seatBets()));
    const int checked = session()->syncsChecked();
    ASSERT_TRUE(pace([&] { return session()->syncsChecked() >= checked + 2; }, 8));
    EXPECT_EQ(session()->syncMismatches(), 0);
    // Dave's money by his own latest SYNC is what this client worked out for his seat.
    std::optional<Json> sync;
    while (auto next = dave.waitFor([](const Json& j) {
               return j.value("type", "") == "SYNC" && j.value("TOKEN", "") == "p-dave" && j.value("KEY", "") == "MONEY";
           }, 0.3))
        sync = next;
    ASSERT_TRUE(sync);
    EXPECT_EQ(std::stoll(sync->value("VAL", "")), seat(1).record.money);
    // The seat's panel shows the same once its chips have come home.
    ASSERT_TRUE(pace([] { return !Craps_SceneNetworkHandler3D::ResultRoutine.running(); }, 8));
    EXPECT_EQ(Craps_SceneVar3D::instance->GetBlockInfo(1)->money, seat(1).record.money);
    // The next round opens.
    EXPECT_TRUE(bettingOpen());
}

TEST_F(TableSessionTest, FiveSettledRoundsAskForOneTableUpdate) {
    startServer(tableRounds({"--betting-seconds", "0.3", "--clock-tick-seconds", "0.1", "--result-seconds", "0.1"}));
    sitAt("p-erin");
    Listener* updates = makeListener("updates");
    updates->listen("table_update");
    ASSERT_TRUE(pace([] { return session()->settledRounds() >= 5; }, 15));
    ASSERT_TRUE(pace([&] { return updates->count("table_update") == 1; }, 2));
    ASSERT_TRUE(pace([] { return session()->settledRounds() >= 9; }, 15));
    EXPECT_EQ(updates->count("table_update"), 1);
    EXPECT_EQ(seat(0).record.money, 10000);
}

TEST_F(TableSessionTest, ADueInterstitialIsShownOnceAfterTheSettlement) {
    // Results long enough for each settlement to run to its end before the next roll.
    startServer(tableRounds({"--betting-seconds", "1", "--clock-tick-seconds", "0.5", "--result-seconds", "4"}));
    int shows = 0;
    Craps_SceneNetworkHandler3D::showInterstitial = [&shows] { ++shows; };
    sitAt("p-ad");
    CrapsGameVar::canShowAd = true;
    auto settled = [](int rounds) {
        return [rounds] {
            return session()->settledRounds() >= rounds && !Craps_SceneNetworkHandler3D::ResultRoutine.running();
        };
    };
    ASSERT_TRUE(pace(settled(1), 15));
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(CrapsGameVar::canShowAd);
    // The next one waits for the play-time gate to raise the flag again.
    CrapsGameVar::canShowAd = true;
    ASSERT_TRUE(pace(settled(2), 15));
    EXPECT_EQ(shows, 2);
    Craps_SceneNetworkHandler3D::showInterstitial = nullptr;
}

TEST_F(TableSessionTest, AReconnectWithinTheGraceTimeKeepsSeatMoneyAndBets) {
    startServer(tableRounds({"--betting-seconds", "30", "--clock-tick-seconds", "1", "--grace-seconds", "20"}));
    sitAt("p-frank");
    ASSERT_TRUE(bettingOpen());
    ASSERT_TRUE(tap("big6", "highChip"));
    ASSERT_TRUE(tap("field", "midLowChip"));
    ASSERT_TRUE(pace([] { return seat(0).bet("big6") == 500; }, 1)) << seat(0).record.money << logText();
    WsClient watcher(server->port());
    ASSERT_TRUE(watcher.identify("p-watcher"));
    ASSERT_TRUE(watcher.joinRoom("Test Table"));
    watcher.sendJson(Json{{"type", "table_info"}});
    ASSERT_TRUE(watcher.waitFor([](const Json& j) {
        if (j.value("type", "") != "table_info") return false;
        for (const auto& v : j["bets_v"]) if (v == 500) return true;
        return false;
    }));
    ASSERT_EQ(seat(0).record.money, 10000 - 550);
    // Wiped here, so that only the server's state can bring it back.
    session()->model().apply(table::SeatLeft{0});
    ASSERT_EQ(seat(0).bet("big6"), 0);

    // The connection goes; the tracker makes a new one and introduces the player again.
    CoreSocket* socket = CoreSocket::instance;
    Listener* again = makeListener("again");
    again->listen("valid_info");
    again->listen("table_info");
    socket->DestroyCoreSocket();
    ASSERT_TRUE(pace([&] { return !socket->IsConnectionOpen(); }, 3));
    ASSERT_TRUE(pace([&] { return again->count("valid_info") >= 1; }, 15));
    // A fresh table state brings back the same seat, money and bets.
    const int infos = again->count("table_info");
    CoreSocket::Send(ZoRequest::DynamicRequest{"table_info"});
    ASSERT_TRUE(pace([&] { return again->count("table_info") > infos; }, 5));
    EXPECT_EQ(seat(0).record.token, "p-frank");
    EXPECT_EQ(seat(0).record.money, 9450);
    EXPECT_EQ(seat(0).bet("big6"), 500);
    EXPECT_EQ(seat(0).bet("field"), 50);
    EXPECT_EQ(LocalPlayer::balanceToStore(), 10000);
    // No one saw the seat leave.
    EXPECT_FALSE(watcher.waitFor([](const Json& j) { return j.value("type", "") == "PLAYER_LEFT"; }, 0.2));
}

TEST_F(TableSessionTest, AReattachedClientBetsInTheVeryNextRounds) {
    // A long roll: the connection comes back while the dice are out, the result still to come.
    startServer(tableRounds({"--betting-seconds", "1.5", "--clock-tick-seconds", "0.3", "--roll-seconds", "6",
                             "--grace-seconds", "20"}));
    sitAt("p-reo");
    WsClient watcher(server->port());
    ASSERT_TRUE(watcher.identify("p-watch-reo"));
    ASSERT_TRUE(watcher.joinRoom("Test Table"));
    ASSERT_TRUE(pace([] { return seat(1).record.active; }));

    // Chips on the table, then the connection goes while the dice are out, and comes back:
    // the table's state it gets is the server's after that roll.
    ASSERT_TRUE(bettingOpen(1));
    ASSERT_TRUE(tap("passline", "midLowChip"));
    ASSERT_TRUE(tap("field"));
    session()->model().lastDice.reset();
    ASSERT_TRUE(pace([] { return session()->model().lastDice.has_value(); }, 8));
    const int settledBefore = session()->settledRounds();
    CoreSocket* socket = CoreSocket::instance;
    Listener* again = makeListener("again");
    again->listen("valid_info");
    socket->DestroyCoreSocket();
    ASSERT_TRUE(pace([&] { return !socket->IsConnectionOpen(); }, 3));
    ASSERT_TRUE(pace([&] { return again->count("valid_info") >= 1; }, 15));
    ASSERT_EQ(session()->settledRounds(), settledBefore) << "the result came before the connection was back";

    // The roll the server settled before the table's state is not settled here once more:
    // the seat's money agrees with the server's SYNC, and the next two rounds each take a
    // chip of this player, which the server books.
    for (int round = 0; round < 2; ++round) {
        const int settled = session()->settledRounds();
        ASSERT_TRUE(pace([&] { return session()->settledRounds() > settled; }, 10)) << "round " << round;
        // Two ticks left at least, so that the chip reaches the server inside its window on a
        // slow machine too.
        ASSERT_TRUE(bettingOpen(2)) << "round " << round;
        ASSERT_TRUE(tap("field")) << "round " << round;
        EXPECT_TRUE(watcher.waitFor([](const Json& j) {
            return j.value("type", "") == "CRAPS_BET" && j.value("TOKEN", "") == "p-reo";
        }, 5)) << "round " << round << logText();
    }
    EXPECT_EQ(session()->localSyncMismatches(), 0) << logText();
}

TEST_F(TableSessionTest, AnUnregisteredPlayerFindsItsOwnSeatAndKeepsItOverAReconnect) {
    startServer(tableRounds({"--betting-seconds", "30", "--clock-tick-seconds", "1", "--grace-seconds", "20"}));
    // Somebody sits first, so that the table lists this player second and only its identity
    // can put it in seat 0.
    WsClient first(server->port());
    ASSERT_TRUE(first.identify("p-first", 7000));
    ASSERT_TRUE(first.joinRoom("Test Table"));
    sitAt("");
    const std::string me = CoreSocket::PlayerToken();
    ASSERT_FALSE(me.empty());
    EXPECT_EQ(seat(0).record.token, me);
    EXPECT_EQ(seat(1).record.token, "p-first");
    ASSERT_TRUE(bettingOpen());
    ASSERT_TRUE(tap("big6", "highChip"));
    ASSERT_TRUE(pace([] { return seat(0).bet("big6") == 500; }, 1));
    // The chip went to the server under the same identity.
    ASSERT_TRUE(first.waitFor([&](const Json& j) {
        return j.value("type", "") == "CRAPS_BET" && j.value("TOKEN", "") == me && j.value("AMOUNT", "") == "500";
    }));
    // Each introduction names the same player.
    EXPECT_EQ(CoreSocket::playerInfo().server_id, me);
    session()->model().apply(table::SeatLeft{0});

    CoreSocket* socket = CoreSocket::instance;
    Listener* again = makeListener("again");
    again->listen("valid_info");
    again->listen("table_info");
    socket->DestroyCoreSocket();
    ASSERT_TRUE(pace([&] { return !socket->IsConnectionOpen(); }, 3));
    ASSERT_TRUE(pace([&] { return again->count("valid_info") >= 1; }, 15));
    const int infos = again->count("table_info");
    CoreSocket::Send(ZoRequest::DynamicRequest{"table_info"});
    ASSERT_TRUE(pace([&] { return again->count("table_info") > infos; }, 5));
    EXPECT_EQ(seat(0).record.token, me);
    EXPECT_EQ(seat(0).record.money, 9500);
    EXPECT_EQ(seat(0).bet("big6"), 500);
    EXPECT_FALSE(first.waitFor([](const Json& j) { return j.value("type", "") == "PLAYER_LEFT"; }, 0.2));
    // The number is the run's, not the profile's: a registration later takes over.
    EXPECT_TRUE(LocalPlayer::serverID().empty());
    EXPECT_EQ(engine::services().prefs->storedString("_serverID").value_or(""), "");
}

TEST_F(TableSessionTest, AnAchievementCompletedAtTheTableIsAnnouncedAtTheThirdRoundStart) {
    startServer(tableRounds({"--betting-seconds", "0.3", "--clock-tick-seconds", "0.1", "--result-seconds", "0.1"}));
    sitAt("p-kim");
    // The weekly rank rung is complete; the table asks the achievements themselves.
    GameRewards::GetRewardData();
    GameRewards::Rewardprevious.ranktoset = 1;
    GameRewards::SetRewards();
    GameRewards::RewardsTaskVariable.rank = 1;
    const std::string text = GameRewards::RewardsTask.at(5);
    Craps_MultiplayerScene3DManager* manager = Craps_MultiplayerScene3DManager::instance;
    ASSERT_TRUE(pace([&] { return !manager->ShownTaskList.empty(); }, 15));
    EXPECT_EQ(manager->ShownTaskList, std::vector<int>{5});
    EXPECT_EQ(manager->showrewardafter, 0);
    const auto pops = messagesOf("RewardPop");
    EXPECT_NE(std::find(pops.begin(), pops.end(), text), pops.end());
    EXPECT_EQ(platform->audio.playCount("rewards_popup_sound"), 1);
}

}  // namespace

namespace {

// The session's win rate is the offline table's: 100 times the total won may pass 64 bits.
TEST(TableSessionStatistics, TheWinRateOfAHugeTotalWonDoesNotOverflow) {
    Craps_SceneNetworkHandler3D session;
    GameRewards::playerStats.TBetAmt = 1'000'000'000'000'000;
    GameRewards::playerStats.TwinAmt = 100'000'000'000'000'000;
    session.setWinRate();
    EXPECT_EQ(GameRewards::playerStats.Winrate, "10000");
    GameRewards::playerStats = {};
}

}  // namespace

// The tournament panel of the home screen against the real game server: the three tables open
// or locked by the balance, the join of each table by its name, and the roads where no join
// happens (no network, the connection gone, a second tap, the server's refusal, no answer).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "net_fixture.h"
#include "profile/game_rewards.h"
#include "support/ws_echo_server.h"

using namespace bs;
using namespace bs::nettest;

namespace {

struct TournamentPanelTest : NetTest {
    HomeSceneTournment& panel() { return *home().tournamentPanel; }
    bool loading() { return panel().LoadingScreen->activeInHierarchy(); }
    bool toastShown(const std::string& text) {
        const auto all = toasts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    bool dialogShown(const std::string& text) {
        const auto all = dialogs();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Every toast and dialog gone (each closes by itself).
    void clearNotices() { runner->advance(8); }
    // Presses the button of the dialog showing that text.
    bool answerDialog(const std::string& text) {
        for (engine::GameObject* pop : runner->findAll("PopDialog")) {
            auto* shown = pop->getInChildren<engine::Text>();
            auto* button = pop->getInChildren<engine::Button>();
            if (shown && button && shown->text == text) return button->click();
        }
        return false;
    }

    // Tournament tables whose first one asks more at the server than the panel asks.
    std::string dearFirstTable() {
        const auto path = dir.path / "tournaments.json";
        std::ofstream(path) << R"({"tournaments": [
          {"name": "tournament_1", "min_bet": 100, "max_bet": 10000, "entry": 20000, "chips": [100, 500, 1000, 2500], "bots": 0},
          {"name": "tournament_2", "min_bet": 10000, "max_bet": 10000000, "entry": 10000000, "chips": [10000, 50000, 100000, 500000], "bots": 0},
          {"name": "tournament_3", "min_bet": 1000000, "max_bet": 1000000000, "entry": 1000000000, "chips": [1000000, 5000000, 10000000, 50000000], "bots": 0}
        ]})";
        return path.string();
    }
};

TEST_F(TournamentPanelTest, TheTablesOpenByBalanceAndEachJoinAsksTheServerForItsTable) {
    struct Case {
        std::int64_t balance;
        int tap;
        std::array<bool, 3> open;
        std::string balanceText;
        // The server's welcome names the table joined; empty: nothing may be asked.
        std::string welcome;
        std::int64_t limit;
    };
    const Case cases[] = {
        {50000, 1, {true, false, false}, "50K", "", 0},
        {10000, 0, {true, false, false}, "10K", "Welcome to tournament_1!", 10000},
        {2000000000, 2, {true, true, true}, "2B", "Welcome to tournament_3!", 1000000000},
    };
    LocalPlayer::serverID("p-tour");
    startOnlineHome();
    Listener* answers = makeListener("answers");
    engine->dontDestroyOnLoad(answers->gameObject());
    int joins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("balance " + std::to_string(c.balance) + ", table " + std::to_string(c.tap));
        if (!HomeSceneUIHandler::Instance) startHome();
        answers->listen("join_tournament");
        LocalPlayer::balance(c.balance);
        GameRewards::RewardsTaskVariable = {};
        ASSERT_TRUE(runner->press("tournamentmode"));
        ASSERT_TRUE(panel().isActive);
        EXPECT_EQ(panel().Balance->text, c.balanceText);
        for (int i = 0; i < 3; ++i) {
            const std::string card = "tournament" + std::to_string(i + 1);
            const std::string look = "tournament_table_" + std::to_string(i) + (c.open[i] ? "_on" : "_off");
            EXPECT_EQ(spriteOf(card), look) << card;
            EXPECT_EQ(runner->find(card)->findDeep("Lock")->activeSelf(), !c.open[i]) << card;
        }
        for (int i = 0; i < 3; ++i) {
            auto* stake = runner->find("tournament" + std::to_string(i + 1))->findDeep("Stake")->get<engine::Text>();
            EXPECT_EQ(stake->text, (std::array<const char*, 3>{"$10K", "$10M", "$1B"}[i]));
        }

        ASSERT_TRUE(runner->press("tournament" + std::to_string(c.tap + 1)));
        if (c.welcome.empty()) {
            EXPECT_TRUE(toastShown("Sorry you do not have enough balance to join this table"));
            EXPECT_FALSE(loading());
            EXPECT_FALSE(panel().JoinRoomClicked);
            // Nothing went out: the server answers nothing, and no table opens.
            pumpUntil([] { return false; }, 0.5);
            EXPECT_EQ(answers->count("join_tournament"), 0);
            EXPECT_EQ(tableStarts, joins);
            runner->press("tournamentclose");
            EXPECT_FALSE(panel().isActive);
            clearNotices();
            continue;
        }
        EXPECT_TRUE(loading());
        EXPECT_EQ(CrapsGameVar::PlayerBalance, c.balance);
        ASSERT_TRUE(pumpUntil([&] { return tableStarts == joins + 1; }));
        ++joins;
        EXPECT_EQ(answers->last("join_tournament").value("msg", ""), c.welcome);
        EXPECT_EQ(tableLimit, c.limit);
        EXPECT_EQ(CrapsGameVar::joinedRoomIndex, c.tap);
        EXPECT_TRUE(CrapsGameVar::isBackfromTournment);
        const RewardData& flags = GameRewards::RewardsTaskVariable;
        EXPECT_EQ((std::array<bool, 3>{flags.Tab1, flags.Tab2, flags.Tab3}),
                  (std::array<bool, 3>{c.tap == 0, c.tap == 1, c.tap == 2}));
        EXPECT_TRUE(stopped("bgmusic"));
    }
}

TEST_F(TournamentPanelTest, NoJoinStartsWithoutNetworkOrConnectionAndTheServersRefusalIsShown) {
    startServer({"--config", dearFirstTable()});
    LocalPlayer::serverID("p-roads");
    LocalPlayer::balance(15000);
    startOnlineHome();
    int reconnects = 0;
    const auto connectSocket = HomeSceneController::connections.connectSocket;
    HomeSceneController::connections.connectSocket = [&] {
        ++reconnects;
        connectSocket();
    };
    clearNotices();
    ASSERT_TRUE(runner->press("tournamentmode"));

    // A second tap before the answer is in: the guard is cleared and the player is told.
    ASSERT_TRUE(runner->press("tournament1"));
    EXPECT_TRUE(panel().JoinRoomClicked);
    EXPECT_TRUE(loading());
    ASSERT_TRUE(runner->press("tournament1"));
    EXPECT_FALSE(panel().JoinRoomClicked);
    EXPECT_TRUE(dialogShown("You're disconnected, Reconnect?"));

    // The server asks more than the panel: its reason shows as a toast and a dialog.
    ASSERT_TRUE(pumpUntil([&] { return !loading(); }));
    const std::string refusal = "You need at least 20000 chips to join this table.";
    EXPECT_TRUE(toastShown(refusal));
    EXPECT_TRUE(dialogShown(refusal));
    EXPECT_FALSE(panel().JoinRoomClicked);
    EXPECT_FALSE(CrapsGameVar::isBackfromTournment);
    EXPECT_EQ(CrapsGameVar::PlayerBalance, 0);
    EXPECT_EQ(tableStarts, 0);
    clearNotices();

    // No network: a toast, and the guard stays down.
    setOnline(false);
    ASSERT_TRUE(runner->press("tournament1"));
    EXPECT_TRUE(toastShown("You're Not connected to Internet"));
    EXPECT_FALSE(loading());
    EXPECT_FALSE(panel().JoinRoomClicked);
    setOnline(true);
    clearNotices();

    // The connection gone: the reconnect offer, whose button connects again.
    server.reset();
    ASSERT_TRUE(pumpUntil([] { return !CoreSocket::Open(); }));
    ASSERT_TRUE(runner->press("tournament1"));
    EXPECT_TRUE(dialogShown("You're disconnected from server, Reconnect?"));
    EXPECT_FALSE(loading());
    const int before = reconnects;
    ASSERT_TRUE(answerDialog("You're disconnected from server, Reconnect?"));
    EXPECT_EQ(reconnects, before + 1);
    EXPECT_EQ(tableStarts, 0);
}

TEST_F(TournamentPanelTest, AJoinLeftUnansweredForFortyFiveSecondsGivesUp) {
    // A peer that takes the connection and answers nothing.
    testfiles::WsEchoServer silent(testfiles::WsEchoServer::Answers::None);
    engine::Settings::set("game.host", "127.0.0.1");
    engine::Settings::set("game.port", std::to_string(silent.port()));
    registerTable();
    LocalPlayer::serverID("p-silent");
    LocalPlayer::balance(10000);
    HomeSceneController::UseCoreSocket();
    CoreSocket::Create();
    startHome();
    ASSERT_TRUE(pumpUntil([] { return CoreSocket::Open(); }));
    clearNotices();
    ASSERT_TRUE(runner->press("tournamentmode"));
    ASSERT_TRUE(runner->press("tournament1"));
    ASSERT_TRUE(loading());
    ASSERT_TRUE(pumpUntil([&] {
        const auto sent = silent.received();
        return std::any_of(sent.begin(), sent.end(),
                           [](const std::string& m) { return m.find("\"tournament_1\"") != std::string::npos; });
    }));

    runner->advance(HomeSceneTournment::kJoinWatchdogSeconds - 1);
    EXPECT_TRUE(loading());
    EXPECT_FALSE(toastShown("sorry something went wrong please try again"));
    runner->advance(1.1);
    EXPECT_TRUE(toastShown("sorry something went wrong please try again"));
    EXPECT_FALSE(loading());
    EXPECT_FALSE(panel().JoinRoomClicked);
    EXPECT_EQ(CrapsGameVar::PlayerBalance, 0);

    // The next tap asks again; a seat given late for the abandoned join is handed back.
    ServerResponseHandler::Dispatch(R"({"type":"join_tournament","success":true,"msg":"late"})");
    runner->step(2);
    EXPECT_EQ(tableStarts, 0);
    EXPECT_FALSE(CrapsGameVar::isBackfromTournment);
    EXPECT_TRUE(pumpUntil([&] {
        const auto sent = silent.received();
        return std::any_of(sent.begin(), sent.end(),
                           [](const std::string& m) { return m.find("leave_room_terminate") != std::string::npos; });
    }));
    ASSERT_TRUE(runner->press("tournament1"));
    EXPECT_TRUE(loading());
    EXPECT_TRUE(panel().JoinRoomClicked);

    // Two seats for one join (the server's welcome back after a second ask): the table opens
    // once, and the seat is kept.
    ServerResponseHandler::Dispatch(R"({"type":"join_tournament","success":true,"msg":"Welcome to tournament_1!"})");
    ServerResponseHandler::Dispatch(R"({"type":"join_tournament","success":true,"msg":"Welcome back to tournament_1!"})");
    ASSERT_TRUE(pumpUntil([&] { return tableStarts == 1; }));
    runner->step(4);
    EXPECT_EQ(tableStarts, 1);
    EXPECT_TRUE(CrapsGameVar::isBackfromTournment);
    const auto sent = silent.received();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& m) { return m.find("leave_room_terminate") != std::string::npos; }),
              1);
}

}  // namespace

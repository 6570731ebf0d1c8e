// A tournament visit from the home screen's panel to the real game server's tournament table:
// the table keeps its limit for the visit, the round winnings add up in the profile's tournament
// total, and after leaving, the real backend ranks the player by them on the tournament board.
#include <algorithm>
#include <fstream>

#include "app/run_services.h"
#include "home/home_scene_rank.h"
#include "platform/curl/curl_http.h"
#include "profile/money_text.h"
#include "services/core_web_api.h"
#include "services/web_urls.h"
#include "support/blocking_http.h"
#include "support/child_server.h"
#include "table_fixture.h"

using namespace bs;
using namespace bs::mptest;

namespace {

struct TournamentVisitTest : TableTest {
    std::unique_ptr<testfiles::ChildServer> backend;
    std::unique_ptr<platform::CurlHttp> http;

    void TearDown() override {
        if (backend) app::disconnectRunServices();
        TableTest::TearDown();
        engine::services().http = nullptr;
        http.reset();
        backend.reset();
        WebUrls::reset();
    }

    // The home screen on a live connection to the game server, with the real table scene behind it.
    void openHome() {
        HomeSceneController::UseCoreSocket();
        CoreSocket::Create();
        startHome();
        ASSERT_TRUE(pace([] { return CoreSocket::Open(); }));
        runner->advance(8);  // the splash and its notices go, as a player waits for them
    }

    // The run's services against the real backend (started with `extra` options), as the app
    // connects them, and the player registered there.
    void connectBackend(std::vector<std::string> extra = {}) {
        std::filesystem::create_directories(dir.path / "backend");
        std::vector<std::string> args{"--data-dir", (dir.path / "backend").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        backend = std::make_unique<testfiles::ChildServer>(testfiles::builtProgram("servers/backend/brightstake-backend"),
                                                           args, dir.path / "backend.log");
        ASSERT_TRUE(backend->started()) << backend->error();
        http = std::make_unique<platform::CurlHttp>();
        engine::services().http = http.get();
        WebUrls::reset();
        engine::Settings::set("backend.production", backend->host());
        app::connectRunServices();
        app::makeRunServices();
        ASSERT_NE(CoreWebAPI::instance, nullptr);
        CoreWebAPI::instance->startTask(CoreWebAPI::instance->RigsterUser());
        ASSERT_TRUE(pace([] { return !LocalPlayer::serverID().empty(); }, 10));
        LocalPlayer::TournmentWinAmount(0);
        LocalPlayer::balance(10000);
    }

    // At the first tournament table, a field bet every round until one wins (the server's dice
    // are its own; bounded), then out by the exit dialog: the visit's winnings as counted here.
    void playUntilAWinAndLeave(std::int64_t& won) {
        openHome();
        joinTournament(0);
        EXPECT_EQ(CrapsGameVar::joinedUpperLimit, 10000);
        for (int round = 0; round < 25 && LocalPlayer::TournmentWinAmount() == 0; ++round) {
            ASSERT_TRUE(bettingOpen(1)) << "round " << round;
            const int settled = session()->settledRounds();
            const std::int64_t before = LocalPlayer::TournmentWinAmount();
            ASSERT_TRUE(tap("field"));
            ASSERT_TRUE(pace([&] { return session()->settledRounds() > settled; })) << "round " << round;
            // Counted with the settlement itself, before the seats have shown it: leaving now keeps it.
            EXPECT_EQ(LocalPlayer::TournmentWinAmount(), before + seat(0).record.totalWins) << "round " << round;
        }
        won = LocalPlayer::TournmentWinAmount();
        ASSERT_GT(won, 0) << "no field bet won in 25 rounds";
        EXPECT_GE(won, 200);  // a won field bet pays the 100 chip back with at least as much again
        pressKey(engine::Key::Escape);
        ASSERT_TRUE(runner->press("yes"));
        ASSERT_TRUE(pace([&] { return engine->activeScene().name() == "HomeScene" && HomeSceneUIHandler::Instance; }));
        EXPECT_EQ(LocalPlayer::TournmentWinAmount(), won);
    }

    // From the home screen into tournament table `table` (0 to 2), up to its first table state.
    void joinTournament(int table) {
        ASSERT_TRUE(runner->press("tournamentmode"));
        ASSERT_TRUE(runner->press("tournament" + std::to_string(table + 1)));
        ASSERT_TRUE(pace([] { return session() && session()->tableinfoRecieved && TableTest::table() &&
                                     TableTest::table()->isTableLoaded; }));
        ASSERT_TRUE(CrapsGameVar::isBackfromTournment);
    }

    bool toastShown(const std::string& text) {
        const auto all = toasts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

TEST_F(TournamentVisitTest, TheThirdTableTakesUpToItsLimitOfABillionInOneRound) {
    startServer(tableRounds({"--betting-seconds", "30", "--clock-tick-seconds", "1"}));
    LocalPlayer::serverID("p-billion");
    LocalPlayer::balance(2000000000);
    openHome();
    joinTournament(2);
    EXPECT_EQ(CrapsGameVar::joinedUpperLimit, 1000000000);
    ASSERT_TRUE(bettingOpen(5));
    // The high chip here is 50M: twenty of them make the limit, the twenty-first is one too many.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(tap("field", "highChip")) << "chip " << i + 1;
    EXPECT_EQ(session()->seatBets(), 1000000000);
    EXPECT_FALSE(toastShown("Can't bet, Room max allowed bet!"));
    tap("field", "highChip");
    EXPECT_EQ(session()->seatBets(), 1000000000);
    EXPECT_TRUE(toastShown("Can't bet, Room max allowed bet!"));
    EXPECT_EQ(session()->seatMoney(), 1000000000);
}

// The tournament board is the game servers' figures (a server with a backend credits a visit's
// winnings); the device counts its own but the backend never takes that count.
TEST_F(TournamentVisitTest, TheDevicesCountOfAVisitsWinningsStaysOffTheTournamentBoard) {
    ASSERT_NO_FATAL_FAILURE(connectBackend());
    const std::string me = LocalPlayer::serverID();
    startServer(tableRounds());
    std::int64_t won = 0;
    ASSERT_NO_FATAL_FAILURE(playUntilAWinAndLeave(won));
    // The backend has the upload of the visit (its balance, the device's chips after it) and
    // leaves the tournament board as it was.
    const std::string balance = std::to_string(LocalPlayer::balance());
    std::string multibalance;
    auto stored = [&] {
        const Json answer = Json::parse(testfiles::fetch(backend->host() + "/otherplayer/5/" + me), nullptr, false);
        if (!answer.is_object() || answer["payload"].value("balance", "") != balance) return false;
        multibalance = answer["payload"].value("multibalance", "");
        return true;
    };
    ASSERT_TRUE(pace(stored, 10));
    EXPECT_EQ(multibalance, "0");
}

// With a backend, the game server holds the seat's money and credits the visit's winnings to
// the board itself.
TEST_F(TournamentVisitTest, WinningsOfAVisitReachTheTournamentBoardFromTheGameServer) {
    // The game server holds the seat's money for the backend's ledger and credits the board.
    const std::string serviceSecret = (dir.path / "service.secret").string();
    std::ofstream(serviceSecret) << "tournament-visit-service-secret\n";
    ASSERT_NO_FATAL_FAILURE(connectBackend({"--service-secret-file", serviceSecret}));
    const std::string me = LocalPlayer::serverID();
    startServer(tableRounds({"--backend-url", backend->host(), "--service-secret-file", serviceSecret}));
    std::int64_t won = 0;
    ASSERT_NO_FATAL_FAILURE(playUntilAWinAndLeave(won));
    // The backend has the visit's winnings from the game server once the seat is written
    // back (the board is read only after it, since the backend keeps the rows it has written
    // for a while).
    auto stored = [&] {
        const Json answer = Json::parse(testfiles::fetch(backend->host() + "/otherplayer/5/" + me), nullptr, false);
        return answer.is_object() && answer["payload"].value("multibalance", "") == std::to_string(won);
    };
    ASSERT_TRUE(pace(stored, 10));
    runner->advance(8);

    // The tournament board, as the player opens it, lists the player with the visit's winnings.
    ASSERT_TRUE(runner->press("ranking"));
    HomeSceneRank& board = *HomeSceneUIHandler::Instance->RankPanel;
    auto listed = [&] {
        engine::GameObject* content = board.TGlobalContainer ? board.TGlobalContainer->content.get() : nullptr;
        return board.isDataLoaded && content && content->childCount() > 0;
    };
    ASSERT_TRUE(runner->press("tournament"));
    ASSERT_TRUE(pace(listed, 10));
    engine::GameObject* row = board.TGlobalContainer->content.get()->child(0);
    EXPECT_EQ(row->findDeep("playername")->get<engine::Text>()->text, LocalPlayer::name());
    EXPECT_EQ(row->findDeep("playerbalance")->get<engine::Text>()->text, "$" + ToKMB(won));
    EXPECT_EQ(board.Tournmentrank->playerrank->text, "#1");
}

}  // namespace

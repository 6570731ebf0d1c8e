// The seats' money held by the game server for the backend's ledger: the real backend (on
// SQLite and on the tests' own PostgreSQL) and the real game server as child processes, a raw
// client for the player.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <memory>

#include "backend/http_client.h"
#include "backend/postgres_cluster.h"
#include "game_process.h"
#include "support/child_server.h"
#include "support/test_files.h"

namespace bs::gametest {
namespace {

namespace verb = testhttp::http;

constexpr const char* kSessionSecret = "ledger-test-secret-0123456789";

struct Account {
    std::string id;
    std::string token;
};

enum class Engine { sqlite, postgresql };

class LedgerMoneyTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        std::vector<std::string> store{"--data-dir", (dir.path / "backend").string()};
        if (GetParam() == Engine::postgresql) {
            auto& cluster = testpg::PostgresCluster::shared();
            if (!cluster.running()) GTEST_SKIP() << "PostgreSQL half skipped: " << cluster.whyNot();
            store.insert(store.end(), {"--db", cluster.freshDatabase()});
        }
        // White space around the secret is trimmed by both servers.
        std::ofstream(dir.path / "service.secret") << "  service-secret-for-the-ledger-tests \n";
        std::ofstream(dir.path / "backend.json") << std::string("{\"secret\":\"") + kSessionSecret + "\"}";
        backend = std::make_unique<testfiles::ChildServer>(
            testfiles::builtProgram("servers/backend/brightstake-backend"),
            [&] {
                store.insert(store.end(), {"--config", (dir.path / "backend.json").string(), "--service-secret-file",
                                           (dir.path / "service.secret").string()});
                return store;
            }(),
            dir.path / "backend.log");
        ASSERT_TRUE(backend->started()) << backend->error();
        std::ofstream(dir.path / "rooms.json") << R"({
          "rooms": [{"name": "Test Table", "min_bet": 10, "max_bet": 5000, "chips": [10, 50, 100, 500], "bots": 0}]
        })";
        startGame();
    }

    void startGame(double betting = 0.6, double tick = 0.2, std::vector<std::string> extra = {},
                   const std::string& logFile = {}) {
        std::vector<std::string> args = quickRounds(betting, tick);
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--config", (dir.path / "rooms.json").string(), "--backend-url",
                                 "http://127.0.0.1:" + std::to_string(backend->port()), "--service-secret-file",
                                 (dir.path / "service.secret").string(), "--node-id", "game-test-node"});
        game = std::make_unique<GameProcess>(args, std::vector<std::string>{}, logFile);
    }

    testhttp::Reply call(verb::verb method, const std::string& target, const std::string& body = {},
                         const testhttp::Headers& headers = {}) {
        return testhttp::Connection(static_cast<unsigned short>(backend->port())).send(method, target, body, headers);
    }

    Account registerGuest() {
        const auto reply = call(verb::verb::post, "/usercreate", R"({"username":"Guest","appid":"5"})");
        EXPECT_EQ(reply.status, 200u) << reply.body;
        const auto json = reply.json();
        return {std::to_string(json["payload"]["id"].get<std::int64_t>()), json["payload"]["token"].get<std::string>()};
    }

    Json wallet(const Account& a) {
        const auto reply = call(verb::verb::get, "/wallet/" + a.id, {}, {{"Authorization", "Bearer " + a.token}});
        EXPECT_EQ(reply.status, 200u) << reply.body;
        return Json::parse(reply.body);
    }

    // Waits (pumping nothing: the ledger is another process) until the account holds nothing.
    Json walletOnceReleased(const Account& a) {
        Json w;
        for (int i = 0; i < 500; ++i) {
            w = wallet(a);
            if (w.value("held", std::int64_t{-1}) == 0) return w;
            usleep(10000);
        }
        return w;
    }

    static int entriesOf(const Json& w, const std::string& kind) {
        int n = 0;
        for (const auto& e : w["entries"]) n += e.value("kind", "") == kind;
        return n;
    }

    // The player at the table with `claim` chips claimed and the account's token.
    std::unique_ptr<WsClient> seat(const Account& a, std::int64_t claim) {
        auto client = std::make_unique<WsClient>(game->port());
        EXPECT_TRUE(client->identify(a.id, claim, a.token));
        const auto join = client->joinRoom("Test Table");
        EXPECT_TRUE(join && join->value("success", false)) << (join ? join->dump() : "no answer");
        return client;
    }

    static std::int64_t seatMoney(const Json& info, const std::string& token) {
        for (const auto& p : info["players"])
            if (p.value("token", "") == token) return p.value("balance", std::int64_t{-1});
        return -1;
    }

    testfiles::TempDir dir{"bs-ledger-game"};
    std::unique_ptr<testfiles::ChildServer> backend;
    std::unique_ptr<GameProcess> game;
};

TEST_P(LedgerMoneyTest, AClaimIsIgnoredTheLedgerIsHeldAndTheVisitIsWrittenBackOnce) {
    const Account a = registerGuest();
    const std::int64_t start = wallet(a).value("balance", std::int64_t{0});
    ASSERT_GT(start, 500);
    EXPECT_EQ(httpGet(game->port(), "/health").second.find(R"("backend":"ledger")") != std::string::npos, true);

    auto client = seat(a, 1000000000000);
    client->sendJson(Json{{"type", "table_info"}});
    const auto info = client->waitForType("table_info");
    ASSERT_TRUE(info);
    EXPECT_EQ(seatMoney(*info, a.id), start);
    const Json holding = wallet(a);
    EXPECT_EQ(holding.value("balance", std::int64_t{-1}), 0);
    EXPECT_EQ(holding.value("held", std::int64_t{-1}), start);

    // A round with a bet, its result checkpointed, then the player leaves.
    ASSERT_TRUE(client->waitForType("ROUND_STARTED"));
    client->bet("field", 10);
    ASSERT_TRUE(client->waitForType("BET_SUCCESS"));
    const auto sync = client->waitFor([&](const Json& j) { return j.value("type", "") == "SYNC" && j.value("TOKEN", "") == a.id; });
    ASSERT_TRUE(sync);
    const std::int64_t after = std::stoll(sync->value("VAL", ""));
    EXPECT_NE(after, start);  // the field bet won or lost
    // Out at once, whatever stands: the seat's money and bets, once.
    client->sendJson(Json{{"type", "leave_room_terminate"}});
    client->sendJson(Json{{"type", "leave_room_terminate"}});
    const Json released = walletOnceReleased(a);
    EXPECT_EQ(released.value("held", std::int64_t{-1}), 0);
    const std::int64_t balance = released.value("balance", std::int64_t{-1});
    EXPECT_EQ(balance, after);  // a field bet lasts one roll: nothing stood on the layout
    EXPECT_EQ(entriesOf(released, "hold"), 1) << released.dump();
    EXPECT_EQ(entriesOf(released, "release"), 1) << released.dump();

    // A clean stop after the visit writes nothing more.
    EXPECT_EQ(game->terminate(), 0);
    const Json final = wallet(a);
    EXPECT_EQ(final.value("balance", std::int64_t{-1}), balance);
    EXPECT_EQ(entriesOf(final, "release"), 1);
}

// The ledger gives a visit to another node (its take-over): this server's next write of it is
// refused, and it sends nothing more for that visit, its leave included.
TEST_P(LedgerMoneyTest, AVisitAnotherNodeTookOverHearsNothingMoreFromThisServer) {
    game.reset();
    startGame(0.6, 0.2, {}, (dir.path / "game.log").string());
    const Account a = registerGuest();
    auto client = seat(a, 1000000000000);
    auto syncOf = [&] { return client->waitFor([&](const Json& j) { return j.value("type", "") == "SYNC" && j.value("TOKEN", "") == a.id; }); };
    ASSERT_TRUE(client->waitForType("ROUND_STARTED"));
    client->bet("field", 10);
    ASSERT_TRUE(syncOf());
    std::string visit;
    const Json held = wallet(a);
    for (const auto& e : held["entries"]) {
        if (e.value("kind", "") == "hold") visit = e.value("ref", "").substr(5);
    }
    ASSERT_FALSE(visit.empty()) << held.dump();
    const testhttp::Headers service{{"Authorization", "Bearer service-secret-for-the-ledger-tests"}};
    const Json takeOver{{"visit", visit}, {"money", 777}, {"round", 100000}, {"node", "node-x"}, {"takeover", true}};
    ASSERT_EQ(call(verb::verb::post, "/internal/checkpoint", takeOver.dump(), service).status, 200u);
    // Two more results (each a checkpoint), then the player leaves (a release).
    ASSERT_TRUE(syncOf());
    ASSERT_TRUE(syncOf());
    client->sendJson(Json{{"type", "leave_room_terminate"}});
    client->pump(0.5);
    EXPECT_EQ(game->terminate(), 0);
    const std::string log = testfiles::readFile(dir.path / "game.log");
    std::size_t refused = 0;
    for (auto at = log.find("answered HTTP 409"); at != std::string::npos; at = log.find("answered HTTP 409", at + 1)) ++refused;
    EXPECT_EQ(refused, 1u) << log;
    EXPECT_EQ(entriesOf(wallet(a), "release"), 0);
    // The visit is node-x's to write back.
    const Json release{{"visit", visit}, {"money", 777}, {"reason", "leave"}, {"node", "node-x"}};
    ASSERT_EQ(call(verb::verb::post, "/internal/release", release.dump(), service).status, 200u);
    EXPECT_EQ(walletOnceReleased(a).value("balance", std::int64_t{-1}), 777);
}

TEST_P(LedgerMoneyTest, AKilledServerIsSettledFromItsLastCheckpointWhenItStartsAgain) {
    // Betting windows long enough to look at the table and kill the server inside one.
    game.reset();
    startGame(3, 0.5);
    const Account a = registerGuest();
    const std::int64_t start = wallet(a).value("balance", std::int64_t{0});
    auto client = seat(a, 5);
    ASSERT_TRUE(client->waitForType("ROUND_STARTED"));
    client->bet("big6", 50);
    ASSERT_TRUE(client->waitForType("BET_SUCCESS"));
    const auto sync = client->waitFor([&](const Json& j) { return j.value("type", "") == "SYNC" && j.value("TOKEN", "") == a.id; });
    ASSERT_TRUE(sync);
    const std::int64_t lastSync = std::stoll(sync->value("VAL", ""));
    client->sendJson(Json{{"type", "table_update"}});
    const auto update = client->waitForType("table_update");
    ASSERT_TRUE(update);
    std::int64_t standing = 0;
    for (std::size_t i = 0; i < (*update)["bets_t"].size(); ++i) standing += (*update)["bets_v"][i].get<std::int64_t>();
    // The result's checkpoint reaches the ledger well inside the next betting window.
    client->pump(0.5);

    game.reset();  // kill -9: nothing written back
    EXPECT_EQ(wallet(a).value("held", std::int64_t{-1}), start);

    startGame();  // the same node: its open holds are settled from their checkpoints
    const Json settled = walletOnceReleased(a);
    const std::int64_t balance = settled.value("balance", std::int64_t{-1});
    // The last checkpoint: the money and the big 6 still standing on the layout, if it does.
    EXPECT_EQ(balance, lastSync + standing) << settled.dump();
    EXPECT_EQ(entriesOf(settled, "release"), 1) << settled.dump();

    // Back at a table of the new run, the player sits with exactly what the ledger paid.
    auto again = seat(a, 5);
    again->sendJson(Json{{"type", "table_info"}});
    const auto info = again->waitForType("table_info");
    ASSERT_TRUE(info);
    EXPECT_EQ(seatMoney(*info, a.id), balance);
}

TEST_P(LedgerMoneyTest, WithoutASessionTokenNobodySitsDown) {
    auto client = std::make_unique<WsClient>(game->port());
    ASSERT_TRUE(client->identify("4242", 1000000));
    const auto join = client->joinRoom("Test Table");
    ASSERT_TRUE(join);
    EXPECT_FALSE(join->value("success", true));
    EXPECT_EQ(join->value("msg", ""), "Online tables need your account. Please wait until it is ready and try again.");
    // Somebody else's token is refused by the ledger.
    const Account a = registerGuest();
    const Account b = registerGuest();
    auto impostor = std::make_unique<WsClient>(game->port());
    ASSERT_TRUE(impostor->identify(b.id, 10, a.token));
    const auto refused = impostor->joinRoom("Test Table");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->value("success", true)) << refused->dump();
    EXPECT_EQ(wallet(b).value("held", std::int64_t{-1}), 0);
}

TEST_P(LedgerMoneyTest, ADropPastTheGraceTimeAndAStopEachWriteTheSeatBackOnce) {
    game.reset();
    startGame(30, 1, {"--grace-seconds", "0.3"});
    const Account dropped = registerGuest();
    const Account stays = registerGuest();
    const std::int64_t start = wallet(dropped).value("balance", std::int64_t{0});
    auto a = seat(dropped, 1);
    auto b = seat(stays, 1);
    ASSERT_TRUE(a->waitForType("ROUND_STARTED"));
    a->bet("big6", 100);
    ASSERT_TRUE(a->waitForType("BET_SUCCESS"));
    b->bet("field", 50);
    ASSERT_TRUE(b->waitForType("BET_SUCCESS"));

    // Gone without a word: past the grace time, the money and the big 6 go back.
    a->dropAbruptly();
    ASSERT_TRUE(b->waitFor([&](const Json& j) { return j.value("type", "") == "PLAYER_LEFT" && j.value("TOKEN", "") == dropped.id; }));
    const Json afterDrop = walletOnceReleased(dropped);
    EXPECT_EQ(afterDrop.value("balance", std::int64_t{-1}), start);
    EXPECT_EQ(entriesOf(afterDrop, "release"), 1);

    // A stop in the middle of the betting window: the field bet goes back with the money.
    EXPECT_EQ(game->terminate(), 0);
    const Json afterStop = wallet(stays);
    EXPECT_EQ(afterStop.value("held", std::int64_t{-1}), 0);
    EXPECT_EQ(afterStop.value("balance", std::int64_t{-1}), start);
    EXPECT_EQ(entriesOf(afterStop, "release"), 1) << afterStop.dump();
}

TEST_P(LedgerMoneyTest, ASilentBackendHoldsUpNoTableAndGetsTheWriteBackOnceItAnswers) {
    game.reset();
    startGame(30, 0.2, {"--backend-timeout-seconds", "0.3"});
    const Account leaving = registerGuest();
    const Account playing = registerGuest();
    const std::int64_t start = wallet(leaving).value("balance", std::int64_t{0});
    auto a = seat(leaving, 1);
    auto b = seat(playing, 1);
    ASSERT_TRUE(a->waitForType("ROUND_STARTED"));
    a->bet("field", 100);
    ASSERT_TRUE(a->waitForType("BET_SUCCESS"));

    // The backend stops answering (paused: its connections are taken, nothing comes back).
    struct Paused {
        pid_t pid;
        explicit Paused(pid_t p) : pid(p) { kill(pid, SIGSTOP); }
        ~Paused() { kill(pid, SIGCONT); }
    };
    {
        Paused paused(backend->pid());
        a->sendJson(Json{{"type", "leave_room_terminate"}});
        ASSERT_TRUE(b->waitFor([&](const Json& j) { return j.value("type", "") == "PLAYER_LEFT" && j.value("TOKEN", "") == leaving.id; }));
        // The table goes on meanwhile: its clock keeps ticking while the release waits and is retried.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(b->waitForType("CLOCK_UPDATE", 1)) << i;
        b->pump(0.5);
    }
    // Answering again, the backend takes the write-back, once, however often it was sent.
    const Json released = walletOnceReleased(leaving);
    EXPECT_EQ(released.value("balance", std::int64_t{-1}), start);
    EXPECT_EQ(entriesOf(released, "release"), 1) << released.dump();
}

INSTANTIATE_TEST_SUITE_P(Engines, LedgerMoneyTest, ::testing::Values(Engine::sqlite, Engine::postgresql),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return info.param == Engine::sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace bs::gametest

// Several game-server nodes on one Redis, as real processes: who owns which table, private codes
// and players across the nodes, a node that dies, and a store that goes away.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <memory>

#include "common/session_token.h"
#include "game_process.h"
#include "support/redis_server.h"
#include "support/test_files.h"

namespace bs::gametest {
namespace {

const std::string kSecret = "a-secret-the-nodes-and-backend-share";

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(redis.started()) << "redis-server did not start"; }

    std::unique_ptr<GameProcess> node(const std::string& name) {
        const auto config = dir.path / "rooms.json";
        std::ofstream(config) << R"({"rooms": [
            {"name": "Test Table", "min_bet": 10, "max_bet": 5000, "chips": [10, 50, 100, 500], "bots": 0}]})";
        std::vector<std::string> args = quickRounds();
        args.insert(args.end(), {"--config", config.string(), "--redis", redis.url(), "--node-id", name,
                                 "--lease-seconds", "0.6"});
        return std::make_unique<GameProcess>(args, std::vector<std::string>{"BRIGHTSTAKE_SESSION_SECRET=" + kSecret},
                                             (dir.path / (name + ".log")).string());
    }

    static std::string token(const std::string& id) {
        return servers::issueSessionToken(kSecret, std::stoll(id), static_cast<std::int64_t>(std::time(nullptr)));
    }
    static std::unique_ptr<WsClient> player(const GameProcess& through, const std::string& id) {
        auto client = std::make_unique<WsClient>(through.port());
        EXPECT_TRUE(client->identify(id, 10000, token(id)));
        return client;
    }

    // The answer's message when a join is refused, empty when the seat is taken.
    static std::string joinRefusal(WsClient& client, const std::string& room = "Test Table") {
        const auto answer = client.joinRoom(room);
        if (!answer) return "no answer";
        return answer->value("success", false) ? std::string() : answer->value("msg", std::string("refused"));
    }

    // Asks again, a renewal period (a third of the lease) apart, until `done` holds or the time
    // is up: what the nodes know of each other changes only as their leases are renewed.
    static bool eventually(WsClient& client, const std::function<bool()>& done, double seconds = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            client.pump(0.2);
        }
        return false;
    }

    testfiles::TempDir dir{"bs-cluster"};
    testfiles::RedisServer redis;
};

TEST_F(ClusterTest, EachTableHasOneOwnerWhoseSeatsEveryLobbyShows) {
    auto a = node("a");
    auto b = node("b");
    auto seated = player(*a, "9001");
    EXPECT_EQ(joinRefusal(*seated), "");
    auto other = player(*b, "9002");
    // The room is a's: b knows it and counts its seat.
    EXPECT_NE(joinRefusal(*other).find("another game server"), std::string::npos);
    EXPECT_TRUE(eventually(*other, [&] {
        other->sendJson(Json{{"type", "static_lobby_info"}});
        const auto info = other->waitForType("static_lobby_info");
        return info && info->dump().find("\"active_players\":1") != std::string::npos;
    })) << "b's lobby never showed a's seated player ";
}

TEST_F(ClusterTest, APlayerHasOneLiveConnectionAcrossTheNodes) {
    auto a = node("a");
    auto b = node("b");
    auto first = player(*a, "9001");
    WsClient second(b->port());
    EXPECT_FALSE(second.identify("9001", 10000, token("9001")));
    EXPECT_TRUE(second.identify("9002", 10000, token("9002"))) << "another player is welcome";
    // Once the first connection is gone, the player may come through the other node.
    first.reset();
    WsClient third(b->port());
    EXPECT_TRUE(eventually(third, [&] { return third.identify("9001", 10000, token("9001")); }));
}

TEST_F(ClusterTest, PrivateCodesAreKnownOnEveryNode) {
    auto a = node("a");
    auto b = node("b");
    auto host = player(*a, "9001");
    host->sendJson(Json{{"type", "create_private_room"}, {"fb_id", ""}, {"room_pass", ""},
                        {"chips", {1000, 2000, 5000, 10000}}, {"room_index", 0}});
    const auto made = host->waitForType("create_private_room");
    ASSERT_TRUE(made && made->value("success", false)) << (made ? made->dump() : "no answer");
    const std::string code = made->value("room_name", "");
    ASSERT_FALSE(code.empty()) << made->dump();

    auto guest = player(*b, "9002");
    guest->sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "room" + code}, {"room_pass", ""}});
    const auto there = guest->waitForType("join_private_room");
    ASSERT_TRUE(there);
    EXPECT_NE(there->value("msg", "").find("another game server"), std::string::npos) << there->dump();
    guest->sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "roomZZZZZZZZZZ"}, {"room_pass", ""}});
    const auto wrong = guest->waitForType("join_private_room");
    ASSERT_TRUE(wrong);
    EXPECT_NE(wrong->value("msg", "").find("No room with this code"), std::string::npos) << wrong->dump();
}

TEST_F(ClusterTest, AKilledNodesTablesPassToAnotherOnceItsLeasesRunOut) {
    auto a = node("a");
    auto b = node("b");
    auto player1 = player(*b, "9002");
    EXPECT_NE(joinRefusal(*player1), "");
    a->killHard();
    EXPECT_TRUE(eventually(*player1, [&] { return joinRefusal(*player1).empty(); })) << "b never took a's table";
}

TEST_F(ClusterTest, WithoutTheStoreSeatedTablesPlayOnAndNewSeatsAreRefused) {
    auto a = node("a");
    auto seated = player(*a, "9001");
    ASSERT_EQ(joinRefusal(*seated), "");
    auto newcomer = player(*a, "9002");
    redis.kill();
    EXPECT_NE(joinRefusal(*newcomer).find("cannot reach their shared directory"), std::string::npos);
    seated->bet("field", 10);
    EXPECT_TRUE(seated->waitForType("ROUND_RESULT"));
    EXPECT_TRUE(seated->waitForType("SYNC"));
}

}  // namespace
}  // namespace bs::gametest

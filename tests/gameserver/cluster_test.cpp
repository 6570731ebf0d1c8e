// Several game-server nodes on one Redis, as real processes: who owns which table, private codes
// and players across the nodes, a node that dies, and a store that goes away.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <memory>

#include "backend/http_client.h"
#include "backend/postgres_cluster.h"
#include "common/session_token.h"
#include "game_process.h"
#include "support/child_server.h"
#include "support/haproxy_server.h"
#include "support/redis_server.h"
#include "support/test_files.h"

namespace bs::gametest {
namespace {

const std::string kSecret = "a-secret-the-nodes-and-backend-share";

std::int64_t moneyOf(const Json& tableInfo, const std::string& token) {
    for (const auto& player : tableInfo.at("players")) {
        if (player.value("token", "") == token) return player.value("balance", std::int64_t{-1});
    }
    return -1;
}

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(redis.started()) << "redis-server did not start"; }

    std::unique_ptr<GameProcess> node(const std::string& name, std::vector<std::string> extra = {}) {
        const auto config = dir.path / "rooms.json";
        std::ofstream(config) << R"({"rooms": [
            {"name": "Test Table", "min_bet": 10, "max_bet": 5000, "chips": [10, 50, 100, 500], "bots": 0}]})";
        std::vector<std::string> args = quickRounds();
        args.insert(args.end(), {"--config", config.string(), "--redis", redis.url(), "--node-id", name,
                                 "--lease-seconds", "0.6"});
        args.insert(args.end(), extra.begin(), extra.end());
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

    // A player seated at the test table through `through`.
    static std::unique_ptr<WsClient> seated(const GameProcess& through, const std::string& id) {
        auto client = player(through, id);
        EXPECT_EQ(joinRefusal(*client), "") << "player " << id;
        return client;
    }

    // The answer's message when a join is refused, empty when the seat is taken.
    static std::string joinRefusal(WsClient& client, const std::string& room = "Test Table") {
        const auto answer = client.joinRoom(room);
        if (!answer) return "no answer";
        return answer->value("success", false) ? std::string() : answer->value("msg", std::string("refused"));
    }

    // A private room made by `host`: its code, empty when it was refused.
    static std::string createRoom(WsClient& host) {
        host.sendJson(Json{{"type", "create_private_room"}, {"fb_id", ""}, {"room_pass", ""},
                           {"chips", {1000, 2000, 5000, 10000}}, {"room_index", 0}});
        const auto made = host.waitForType("create_private_room");
        EXPECT_TRUE(made && made->value("success", false)) << (made ? made->dump() : "no answer");
        return made && made->value("success", false) ? made->value("room_name", "") : std::string();
    }
    // The answer to a join by `code`.
    static Json joinByCode(WsClient& client, const std::string& code) {
        client.sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "room" + code}, {"room_pass", ""}});
        return client.waitForType("join_private_room").value_or(Json::object());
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
    // Waits until the shared store holds `table`'s checkpoint with a seat of `money` chips: the
    // owner's writer thread stores it a moment after the SYNC goes out.
    bool checkpointed(const std::string& table, std::int64_t money) {
        testfiles::RedisPeek peek(redis.port());
        const std::string wanted = "\\\"money\\\":" + std::to_string(money) + ",";
        const std::string plain = "\"money\":" + std::to_string(money) + ",";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = peek.command({"GET", "brightstake:checkpoint:" + table});
            if (text.find(plain) != std::string::npos || text.find(wanted) != std::string::npos) return true;
        }
        return false;
    }

    testfiles::RedisServer redis;
};

TEST_F(ClusterTest, APublicRoomIsOneTableWhateverNodeItsPlayersCameThrough) {
    auto a = node("a");
    auto b = node("b");
    auto here = player(*a, "9001");
    EXPECT_EQ(joinRefusal(*here), "");
    // The room is a's: b relays its player's join, bets and the table's messages.
    auto there = player(*b, "9002");
    EXPECT_EQ(joinRefusal(*there), "");
    EXPECT_TRUE(here->waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_JOINED" && j["player"].value("token", "") == "9002";
    }));
    there->bet("field", 10);
    EXPECT_TRUE(here->waitFor([](const Json& j) { return j.value("type", "") == "CRAPS_BET" && j.value("TOKEN", "") == "9002"; }));
    here->bet("field", 50);
    EXPECT_TRUE(there->waitFor([](const Json& j) { return j.value("type", "") == "CRAPS_BET" && j.value("TOKEN", "") == "9001"; }));
    const auto result = there->waitForType("ROUND_RESULT");
    ASSERT_TRUE(result);
    EXPECT_TRUE(there->waitForType("SYNC"));
    // The lobby of either node counts both seats.
    auto lobbyCounts = [](WsClient& client) {
        client.sendJson(Json{{"type", "static_lobby_info"}});
        const auto info = client.waitForType("static_lobby_info");
        return info && info->dump().find("\"active_players\":2") != std::string::npos;
    };
    EXPECT_TRUE(lobbyCounts(*here));
    EXPECT_TRUE(eventually(*there, [&] { return lobbyCounts(*there); })) << "b's lobby never showed a's two seats";
}

TEST_F(ClusterTest, APlayerComesBackToTheSeatThroughEitherNode) {
    auto a = node("a");
    auto b = node("b");
    auto first = player(*b, "9001");
    ASSERT_EQ(joinRefusal(*first), "");
    first->bet("field", 50);
    const auto sync = first->waitFor([](const Json& j) { return j.value("type", "") == "SYNC" && j.value("KEY", "") == "MONEY"; });
    ASSERT_TRUE(sync);
    const std::int64_t money = std::stoll(sync->value("VAL", "-1"));
    first->dropAbruptly();
    // Through the owner, then through the other node again: the seat comes back with its money.
    for (GameProcess* through : {a.get(), b.get()}) {
        auto back = std::make_unique<WsClient>(through->port());
        ASSERT_TRUE(eventually(*back, [&] { return back->identify("9001", 10000, token("9001")); }));
        const auto info = back->waitForType("table_info");
        ASSERT_TRUE(info) << "the seat did not come back through node " << (through == a.get() ? "a" : "b");
        EXPECT_EQ(moneyOf(*info, "9001"), money);
        back->dropAbruptly();
    }
}

TEST_F(ClusterTest, AProvenPlayersNewConnectionOnAnotherNodeTakesOverTheOldOne) {
    auto a = node("a");
    auto b = node("b");
    // Seated at a's table through a itself, then through b: the newer connection wins, as on one
    // node, and the seat goes with it.
    auto first = player(*a, "9001");
    ASSERT_EQ(joinRefusal(*first), "");
    first->bet("field", 50);
    const auto sync = first->waitFor([](const Json& j) { return j.value("type", "") == "SYNC" && j.value("KEY", "") == "MONEY"; });
    ASSERT_TRUE(sync);
    WsClient second(b->port());
    ASSERT_TRUE(second.identify("9001", 10000, token("9001")));
    EXPECT_TRUE(first->waitClosed()) << "the older connection on the other node stayed open";
    const auto info = second.waitForType("table_info");
    ASSERT_TRUE(info) << "the seat did not follow the player to the new connection";
    EXPECT_EQ(moneyOf(*info, "9001"), std::stoll(sync->value("VAL", "-1")));
    // And back again, now that the connection is relayed: one live connection stays, on a.
    WsClient third(a->port());
    ASSERT_TRUE(third.identify("9001", 10000, token("9001")));
    EXPECT_TRUE(second.waitClosed());
    EXPECT_TRUE(third.waitForType("table_info"));
    EXPECT_TRUE(third.waitForType("ROUND_RESULT"));
    EXPECT_FALSE(third.closed());
}

TEST_F(ClusterTest, ASeatRelayedThroughAKilledNodeWaitsOutItsGraceTimeAtTheOwner) {
    auto a = node("a", {"--grace-seconds", "1"});
    auto b = node("b");
    auto direct = seated(*a, "9001");
    auto back = seated(*b, "9002");
    auto gone = seated(*b, "9003");
    b->killHard();
    back->dropAbruptly();
    gone->dropAbruptly();
    // 9002 comes back through the owner within the grace time; 9003 does not, and its seat goes
    // as a dropped player's does.
    WsClient again(a->port());
    ASSERT_TRUE(eventually(again, [&] { return again.identify("9002", 10000, token("9002")); }));
    EXPECT_TRUE(again.waitForType("table_info"));
    EXPECT_TRUE(direct->waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_LEFT" && j.dump().find("9003") != std::string::npos;
    })) << "the seat relayed through the dead node looked connected for ever";
    for (const auto& message : direct->received()) {
        if (message.value("type", "") == "PLAYER_LEFT") {
            EXPECT_EQ(message.dump().find("9002"), std::string::npos) << message.dump();
        }
    }
}

TEST_F(ClusterTest, ARelayedPlayerFollowsItsTableToAThirdNode) {
    auto a = node("a");
    // b renews slowly enough to stand still a moment without losing its players.
    auto b = node("b", {"--lease-seconds", "4"});
    auto c = node("c");
    auto relayed = seated(*b, "9002");
    relayed->bet("field", 10);
    const auto sync = relayed->waitFor([](const Json& j) { return j.value("type", "") == "SYNC" && j.value("KEY", "") == "MONEY"; });
    ASSERT_TRUE(sync);
    ASSERT_TRUE(checkpointed("room:Test Table", std::stoll(sync->value("VAL", "-1"))));
    // The owner dies while b stands still, so the table goes to c.
    testfiles::RedisPeek peek(redis.port());
    b->pause();
    a->killHard();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool atC = false;
    while (!atC && std::chrono::steady_clock::now() < deadline) {
        atC = peek.command({"GET", "brightstake:owner:room:Test Table"}).find("c/") != std::string::npos;
    }
    b->resume();
    ASSERT_TRUE(atC) << "c never took the table";
    const auto info = relayed->waitForType("table_info");
    ASSERT_TRUE(info) << "the relayed player was not told its table moved";
    EXPECT_EQ(moneyOf(*info, "9002"), std::stoll(sync->value("VAL", "-1")));
    ASSERT_TRUE(relayed->waitForType("ROUND_STARTED"));
    relayed->bet("field", 10);
    EXPECT_TRUE(relayed->waitFor([](const Json& j) { return j.value("type", "") == "CRAPS_BET" && j.value("TOKEN", "") == "9002"; }))
        << "the player's bets do not reach the new owner";
    EXPECT_TRUE(relayed->waitForType("ROUND_RESULT"));
}

TEST_F(ClusterTest, ABroadcastGoesOnceToEachRelayingNode) {
    auto a = node("a");
    auto b = node("b");
    auto direct = seated(*a, "9001");
    auto first = seated(*b, "9002");
    auto second = seated(*b, "9003");
    testfiles::RedisPeek peek(redis.port());
    peek.listen("brightstake:node:b/*");
    ASSERT_TRUE(direct->waitForType("ROUND_STARTED"));
    direct->bet("field", 50);
    auto betOf9001 = [](const Json& j) { return j.value("type", "") == "CRAPS_BET" && j.value("TOKEN", "") == "9001"; };
    ASSERT_TRUE(first->waitFor(betOf9001));
    ASSERT_TRUE(second->waitFor(betOf9001));
    const std::string& heard = peek.collect(1);
    // The bet as the table encoded it, once, however many of b's seats are to hear it.
    const std::string bet = "\\\"TYPE\\\":\\\"CRAPS_BET\\\"";
    std::size_t copies = 0;
    for (auto at = heard.find(bet); at != std::string::npos; at = heard.find(bet, at + 1)) ++copies;
    EXPECT_EQ(copies, 1u) << heard;
}

TEST_F(ClusterTest, PrivateCodesAreKnownOnEveryNode) {
    auto a = node("a");
    auto b = node("b");
    auto host = player(*a, "9001");
    const std::string code = createRoom(*host);
    ASSERT_FALSE(code.empty());

    auto guest = player(*b, "9002");
    const Json there = joinByCode(*guest, code);
    EXPECT_TRUE(there.value("success", false)) << there.dump();
    EXPECT_TRUE(host->waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_JOINED" && j["player"].value("token", "") == "9002";
    }));
    const Json wrong = joinByCode(*guest, "ZZZZZZZZZZ");
    EXPECT_NE(wrong.value("msg", "").find("No room with this code"), std::string::npos) << wrong.dump();
}

TEST_F(ClusterTest, APrivateRoomOutlivesItsNodeWithItsCode) {
    auto a = node("a");
    auto b = node("b");
    auto host = player(*a, "9001");
    const std::string code = createRoom(*host);
    ASSERT_FALSE(code.empty());
    auto guest = player(*b, "9002");
    ASSERT_TRUE(joinByCode(*guest, code).value("success", false));
    guest->bet("field", 1000);
    auto moneyOf9002 = [](const Json& j) {
        return j.value("type", "") == "SYNC" && j.value("KEY", "") == "MONEY" && j.value("TOKEN", "") == "9002";
    };
    const auto sync = guest->waitFor(moneyOf9002);
    ASSERT_TRUE(sync);
    ASSERT_TRUE(checkpointed("private:" + code, std::stoll(sync->value("VAL", "-1"))));
    a->killHard();
    host->dropAbruptly();

    // b takes the room over from its checkpoint: its own player's seat at once, the creator's
    // when the creator comes back through b.
    const auto mine = guest->waitForType("table_info");
    ASSERT_TRUE(mine) << "the private room was lost with its node";
    EXPECT_EQ(moneyOf(*mine, "9002"), std::stoll(sync->value("VAL", "-1")));
    WsClient back(b->port());
    ASSERT_TRUE(back.identify("9001", 10000, token("9001")));
    ASSERT_TRUE(back.waitForType("table_info")) << "the creator found no seat";
    // The code is still the room's, and a node that came up since finds the room's new node.
    auto c = node("c");
    auto late = player(*c, "9003");
    EXPECT_TRUE(joinByCode(*late, code).value("success", false));
    EXPECT_TRUE(back.waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_JOINED" && j["player"].value("token", "") == "9003";
    }));
    for (const auto* client : {guest.get(), &back}) {
        for (const auto& message : client->received()) EXPECT_NE(message.value("type", ""), "game_over");
    }
}

TEST_F(ClusterTest, APrivateRoomOfANodeFrozenPastItsLeaseIsPlayedOnlyWhereItMoved) {
    auto a = node("a");
    auto b = node("b");
    auto host = player(*a, "9001");
    const std::string code = createRoom(*host);
    ASSERT_FALSE(code.empty());
    auto guest = player(*b, "9002");
    ASSERT_TRUE(joinByCode(*guest, code).value("success", false));
    ASSERT_TRUE(guest->waitForType("ROUND_STARTED"));
    host->pump(0.2);
    a->pause();
    // b takes the room from its checkpoint; its own player has the seat there at once.
    const auto mine = guest->waitFor([](const Json& j) { return j.value("type", "") == "table_info" && j.value("is_private", false); });
    ASSERT_TRUE(mine) << "b never took the frozen node's room";
    host->pump(0.2);
    const std::size_t before = host->received().size();
    a->resume();
    EXPECT_TRUE(host->waitClosed()) << "the frozen node kept its room's creator";
    for (std::size_t i = before; i < host->received().size(); ++i) {
        const std::string type = host->received()[i].value("type", "");
        EXPECT_TRUE(type != "ROUND_STARTED" && type != "ROUND_RESULT" && type != "game_over") << host->received()[i].dump();
    }
    // The creator finds the room, and its code, on b.
    WsClient back(b->port());
    ASSERT_TRUE(eventually(back, [&] { return back.identify("9001", 10000, token("9001")); }));
    ASSERT_TRUE(back.waitForType("table_info")) << "the creator found no seat";
    auto late = player(*a, "9003");
    EXPECT_TRUE(joinByCode(*late, code).value("success", false)) << "the room's code was lost";
    EXPECT_TRUE(back.waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_JOINED" && j["player"].value("token", "") == "9003";
    }));
}

TEST_F(ClusterTest, AKilledNodesTablesPassToAnotherOnceItsLeasesRunOut) {
    auto a = node("a");
    auto b = node("b");
    auto player1 = player(*b, "9002");
    a->killHard();
    EXPECT_TRUE(eventually(*player1, [&] { return joinRefusal(*player1).empty(); })) << "b never took a's table";
}

TEST_F(ClusterTest, AfterAKillPlayersFindTheirSeatsWithTheLastSyncMoneyThroughTheOtherNode) {
    auto a = node("a");
    auto b = node("b");
    auto direct = player(*a, "9001");    // on the owner itself
    auto relayed = player(*b, "9002");   // through the other node
    ASSERT_EQ(joinRefusal(*direct), "");
    ASSERT_EQ(joinRefusal(*relayed), "");
    direct->bet("field", 50);
    relayed->bet("field", 10);
    auto moneyIn = [](WsClient& client, const std::string& who) {
        const auto sync = client.waitFor([&](const Json& j) {
            return j.value("type", "") == "SYNC" && j.value("KEY", "") == "MONEY" && j.value("TOKEN", "") == who;
        });
        return sync ? std::stoll(sync->value("VAL", "-1")) : -1;
    };
    const std::int64_t directMoney = moneyIn(*direct, "9001");
    const std::int64_t relayedMoney = moneyIn(*relayed, "9002");
    ASSERT_GE(directMoney, 0);
    ASSERT_GE(relayedMoney, 0);
    // Mid-round: a bet is down (and echoed to the other seat) when the owner dies.
    ASSERT_TRUE(direct->waitForType("ROUND_STARTED"));
    direct->bet("field", 100);
    ASSERT_TRUE(relayed->waitFor([](const Json& j) { return j.value("type", "") == "CRAPS_BET" && j.value("TOKEN", "") == "9001"; }));
    a->killHard();

    // b takes the table from its checkpoint: its own player's seat comes back by itself, the
    // other player's once it connects through b; both with the money of the last SYNC.
    const auto mine = relayed->waitForType("table_info");
    ASSERT_TRUE(mine) << "the relayed player's seat did not come back";
    EXPECT_EQ(moneyOf(*mine, "9002"), relayedMoney);
    WsClient back(b->port());
    ASSERT_TRUE(eventually(back, [&] { return back.identify("9001", 10000, token("9001")); }));
    const auto info = back.waitForType("table_info");
    ASSERT_TRUE(info) << "the killed node's player found no seat";
    EXPECT_EQ(moneyOf(*info, "9001"), directMoney);
    // And the table plays on.
    EXPECT_TRUE(back.waitForType("ROUND_RESULT"));
}

TEST_F(ClusterTest, ADrainedNodeHandsItsTablesOverWithoutGameOver) {
    auto a = node("a");
    auto b = node("b");
    auto direct = player(*a, "9001");
    auto relayed = player(*b, "9002");
    ASSERT_EQ(joinRefusal(*direct), "");
    ASSERT_EQ(joinRefusal(*relayed), "");
    // A private room of a's, with a guest through b, goes to b as well.
    auto creator = player(*a, "9003");
    const std::string code = createRoom(*creator);
    ASSERT_FALSE(code.empty());
    auto guest = player(*b, "9004");
    ASSERT_TRUE(joinByCode(*guest, code).value("success", false));
    relayed->bet("field", 10);
    ASSERT_TRUE(relayed->waitForType("ROUND_STARTED"));
    // POST /drain ends the node once its table has gone to b, between rounds.
    EXPECT_EQ(httpGet(a->port(), "/drain", beast::http::verb::post).first, 200);
    EXPECT_TRUE(direct->waitClosed());
    EXPECT_EQ(a->wait(), 0);
    // Its log lines name the node by its id.
    const std::string log = testfiles::readFile(dir.path / "a.log");
    EXPECT_NE(log.find("\"node\":\"a\""), std::string::npos) << log.substr(0, 400);
    const auto sync = relayed->waitFor([](const Json& j) {
        return j.value("type", "") == "SYNC" && j.value("KEY", "") == "MONEY" && j.value("TOKEN", "") == "9002";
    });
    ASSERT_TRUE(sync);
    const auto mine = relayed->waitForType("table_info");
    ASSERT_TRUE(mine) << "the relayed seat did not come back on b";
    EXPECT_EQ(moneyOf(*mine, "9002"), std::stoll(sync->value("VAL", "-1")));
    WsClient back(b->port());
    ASSERT_TRUE(eventually(back, [&] { return back.identify("9001", 10000, token("9001")); }));
    ASSERT_TRUE(back.waitForType("table_info")) << "the drained node's player found no seat";
    const auto room = guest->waitFor([](const Json& j) { return j.value("type", "") == "table_info" && j.value("is_private", false); });
    EXPECT_TRUE(room) << "the private room did not come to b";
    for (const auto* client : {direct.get(), relayed.get(), &back, creator.get(), guest.get()}) {
        for (const auto& message : client->received()) EXPECT_NE(message.value("type", ""), "game_over");
    }
    EXPECT_TRUE(back.waitForType("ROUND_RESULT"));
}

TEST_F(ClusterTest, ARollingRestartOfEveryNodeLosesNoTable) {
    auto a = node("a");
    auto b = node("b");
    auto client = player(*b, "9002");
    ASSERT_EQ(joinRefusal(*client), "");
    client->bet("field", 10);
    auto lastMoney = [](WsClient& c) {
        const auto sync = c.waitFor([](const Json& j) { return j.value("type", "") == "SYNC" && j.value("KEY", "") == "MONEY"; });
        return sync ? std::stoll(sync->value("VAL", "-1")) : -1;
    };
    std::int64_t money = lastMoney(*client);
    // a goes (its table passes to b, where the player's connection is) and comes back...
    a->signalTerm();
    EXPECT_EQ(a->wait(), 0);
    auto info = client->waitForType("table_info");
    ASSERT_TRUE(info);
    EXPECT_EQ(moneyOf(*info, "9002"), money);
    a = node("a");
    // ...then b goes, and the player finds the seat through the new a.
    client->bet("field", 10);
    ASSERT_GE(lastMoney(*client), 0);
    b->signalTerm();
    EXPECT_TRUE(client->waitClosed());
    EXPECT_EQ(b->wait(), 0);
    // The money of the last SYNC the player saw before b went.
    for (const auto& message : client->received()) {
        if (message.value("type", "") == "SYNC" && message.value("KEY", "") == "MONEY") money = std::stoll(message.value("VAL", "-1"));
    }
    WsClient back(a->port());
    ASSERT_TRUE(eventually(back, [&] { return back.identify("9002", 10000, token("9002")); }));
    info = back.waitForType("table_info");
    ASSERT_TRUE(info) << "the table was lost in the restart";
    EXPECT_EQ(moneyOf(*info, "9002"), money);
    for (const auto& message : client->received()) EXPECT_NE(message.value("type", ""), "game_over");
}

// With the store out of reach for longer than a lease, new seats are refused and a seated table
// plays on; once the store answers, the table is still this node's and its player plays on with
// the money of the last SYNC. (Should a node alone be cut off while another takes its table, the
// ledger takes the seats' money from the new owner only: ClusterLedgerTest.)
TEST_F(ClusterTest, WithoutTheStoreNewSeatsAreRefusedAndASeatedTablePlaysOn) {
    auto a = node("a");
    auto seated = player(*a, "9001");
    ASSERT_EQ(joinRefusal(*seated), "");
    auto newcomer = player(*a, "9002");
    redis.pause();
    EXPECT_NE(joinRefusal(*newcomer).find("cannot reach their shared directory"), std::string::npos);
    // Several rounds, each longer than the 0.6 s lease, with a chip in each.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(seated->waitForType("ROUND_STARTED")) << "round " << round;
        seated->bet("field", 10);
        ASSERT_TRUE(seated->waitForType("ROUND_RESULT")) << "round " << round;
    }
    redis.resume();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(seated->waitForType("ROUND_STARTED")) << "after the store came back, round " << round;
        ASSERT_TRUE(seated->waitForType("ROUND_RESULT")) << "after the store came back, round " << round;
    }
    ASSERT_TRUE(seated->waitFor([](const Json& j) { return j.value("type", "") == "SYNC" && j.value("KEY", "") == "MONEY"; }));
    EXPECT_FALSE(seated->closed()) << "the table stopped";
    // No chip is down since the pause: the table holds the money of the last SYNC.
    seated->sendJson(Json{{"type", "table_update"}});
    const auto update = seated->waitForType("table_update");
    ASSERT_TRUE(update);
    std::int64_t lastSync = -1;
    for (const auto& j : seated->received()) {
        if (j.value("type", "") == "SYNC" && j.value("KEY", "") == "MONEY") lastSync = std::stoll(j.value("VAL", "-1"));
    }
    EXPECT_EQ(moneyOf(*update, "9001"), lastSync);
    // And new seats are taken again.
    auto later = player(*a, "9003");
    EXPECT_EQ(joinRefusal(*later), "");
}

// The same with the real backend's ledger holding the chips (SQLite).
class ClusterLedgerTest : public ClusterTest {
protected:
    void SetUp() override {
        ClusterTest::SetUp();
        std::ofstream(dir.path / "service.secret") << "service-secret-for-the-cluster-tests";
        // A hold lapses 5 s past its last renewal (the least the backend takes).
        std::ofstream(dir.path / "backend.json") << "{\"secret\":\"" + kSecret + "\", \"ledger\": {\"lease_seconds\": 5}}";
        backend = std::make_unique<testfiles::ChildServer>(
            testfiles::builtProgram("servers/backend/brightstake-backend"),
            std::vector<std::string>{"--data-dir", (dir.path / "backend").string(), "--config",
                                     (dir.path / "backend.json").string(), "--service-secret-file",
                                     (dir.path / "service.secret").string()},
            dir.path / "backend.log");
        ASSERT_TRUE(backend->started()) << backend->error();
    }

    std::unique_ptr<GameProcess> ledgerNode(const std::string& name, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--backend-url", "http://127.0.0.1:" + std::to_string(backend->port()),
                                      "--service-secret-file", (dir.path / "service.secret").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return node(name, args);
    }

    // A new account at the backend: its id and session token.
    std::pair<std::string, std::string> account() {
        const auto made = call(testhttp::http::verb::post, "/usercreate", R"({"username":"Guest","appid":"5"})");
        EXPECT_EQ(made.status, 200u) << made.body;
        return {std::to_string(made.json()["payload"]["id"].get<std::int64_t>()), made.json()["payload"]["token"].get<std::string>()};
    }

    // Waits until the account holds nothing at a table; the wallet then.
    Json settled(WsClient& pumping, const std::string& id, const std::string& bearer) {
        Json w;
        EXPECT_TRUE(eventually(pumping, [&] {
            w = wallet(id, bearer);
            return w.value("held", std::int64_t{-1}) == 0;
        })) << w.dump();
        return w;
    }

    // Seats the account through `client`'s node and plays one round with a bet: the round's SYNC
    // of the seat's money.
    std::optional<Json> seatAndBet(WsClient& client, const std::string& id, const std::string& bearer) {
        if (!client.identify(id, 1000000000000, bearer) || !joinRefusal(client).empty() || !client.waitForType("ROUND_STARTED")) {
            return std::nullopt;
        }
        client.bet("field", 10);
        return client.waitFor([&](const Json& j) { return j.value("type", "") == "SYNC" && j.value("TOKEN", "") == id; });
    }

    static std::pair<int, int> holdsAndReleases(const Json& w) {
        int holds = 0, releases = 0;
        for (const auto& e : w["entries"]) {
            holds += e.value("kind", "") == "hold";
            releases += e.value("kind", "") == "release";
        }
        return {holds, releases};
    }

    testhttp::Reply call(testhttp::http::verb method, const std::string& target, const std::string& body = {},
                         const testhttp::Headers& headers = {}) {
        return testhttp::Connection(static_cast<unsigned short>(backend->port())).send(method, target, body, headers);
    }

    Json wallet(const std::string& id, const std::string& bearer) {
        const auto reply = call(testhttp::http::verb::get, "/wallet/" + id, {}, {{"Authorization", "Bearer " + bearer}});
        EXPECT_EQ(reply.status, 200u) << reply.body;
        return Json::parse(reply.body, nullptr, false);
    }

    std::unique_ptr<testfiles::ChildServer> backend;
};

TEST_F(ClusterLedgerTest, ATakenOverSeatKeepsItsVisitAndTheLedgerGetsItsMoneyOnce) {
    const auto owner = account();
    const std::string id = owner.first, bearer = owner.second;
    auto a = ledgerNode("a");
    auto b = ledgerNode("b");

    auto client = std::make_unique<WsClient>(a->port());
    const auto sync = seatAndBet(*client, id, bearer);
    ASSERT_TRUE(sync);
    const std::int64_t money = std::stoll(sync->value("VAL", "-1"));
    ASSERT_TRUE(checkpointed("room:Test Table", money));
    a->killHard();
    client.reset();

    // Through b, once it has the table: the seat with the money of the last SYNC, still held.
    WsClient back(b->port());
    ASSERT_TRUE(eventually(back, [&] { return back.identify(id, 1000000000000, bearer); }));
    const auto info = back.waitForType("table_info");
    ASSERT_TRUE(info);
    EXPECT_EQ(moneyOf(*info, id), money);
    EXPECT_GT(wallet(id, bearer).value("held", std::int64_t{0}), 0) << "the visit was settled while b plays it";
    back.sendJson(Json{{"type", "leave_room_terminate"}});
    // The new owner writes the visit back: the ledger has the seat's money, released once.
    const Json w = settled(back, id, bearer);
    EXPECT_EQ(w.value("balance", std::int64_t{-1}), money);
    EXPECT_EQ(holdsAndReleases(w), std::make_pair(1, 1)) << w.dump();
}

TEST_F(ClusterLedgerTest, ASeatRelayedThroughAKilledNodeGoesBackToTheLedgerOnce) {
    const auto owner = account();
    const std::string id = owner.first, bearer = owner.second;
    auto a = ledgerNode("a", {"--grace-seconds", "0.5"});
    auto b = ledgerNode("b");
    auto client = std::make_unique<WsClient>(b->port());
    const auto sync = seatAndBet(*client, id, bearer);
    ASSERT_TRUE(sync);
    b->killHard();
    client->dropAbruptly();
    // The owner notices b has gone, keeps the seat for its grace time, then writes it back.
    WsClient watcher(a->port());
    const Json w = settled(watcher, id, bearer);
    EXPECT_EQ(w.value("balance", std::int64_t{-1}), std::stoll(sync->value("VAL", "-1")));
    EXPECT_EQ(holdsAndReleases(w), std::make_pair(1, 1)) << w.dump();
}

TEST_F(ClusterLedgerTest, AHoldIsRenewedWhileNoRoundEnds) {
    const auto owner = account();
    const std::string id = owner.first, bearer = owner.second;
    // A betting window longer than the hold's lease: no round's checkpoint comes in time.
    auto a = ledgerNode("a", {"--betting-seconds", "6", "--clock-tick-seconds", "1", "--hold-renew-seconds", "1"});
    WsClient client(a->port());
    ASSERT_TRUE(client.identify(id, 1000000000000, bearer));
    ASSERT_EQ(joinRefusal(client), "");
    client.bet("field", 10);
    ASSERT_TRUE(client.waitFor([&](const Json& j) { return j.value("type", "") == "SYNC" && j.value("TOKEN", "") == id; }));
    // Past the lease: the next player's hold settles every lapsed hold before it is answered.
    const auto [other, otherBearer] = account();
    WsClient next(a->port());
    ASSERT_TRUE(next.identify(other, 1000000000000, otherBearer));
    ASSERT_EQ(joinRefusal(next), "");
    const Json w = wallet(id, bearer);
    EXPECT_GT(w.value("held", std::int64_t{0}), 0) << "the hold lapsed while the seat was played: " << w.dump();
    EXPECT_EQ(holdsAndReleases(w), std::make_pair(1, 0)) << w.dump();
}

// A node frozen past its lease (a stall, a pause like SIGSTOP) while its players play: another
// node takes the table; the frozen node, going on, plays and writes nothing more for it, and
// its players find their seats on the new owner. The ledger has one hold and one release per
// visit, with the money of the last SYNC the new owner sent.
TEST_F(ClusterLedgerTest, ANodeFrozenPastItsLeaseNeitherPlaysNorWritesTheTableItLost) {
    const auto first = account();
    const auto second = account();
    auto a = ledgerNode("a");
    auto b = ledgerNode("b");
    auto direct = std::make_unique<WsClient>(a->port());
    ASSERT_TRUE(seatAndBet(*direct, first.first, first.second));
    WsClient relayed(b->port());
    ASSERT_TRUE(seatAndBet(relayed, second.first, second.second));
    ASSERT_TRUE(direct->waitForType("ROUND_STARTED"));
    direct->pump(0.2);

    testfiles::RedisPeek peek(redis.port());
    a->pause();
    // What a's player sends while a stands still waits in a's socket until it goes on.
    direct->bet("field", 10);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool atB = false;
    while (!atB && std::chrono::steady_clock::now() < deadline) {
        atB = peek.command({"GET", "brightstake:owner:room:Test Table"}).find("b/") != std::string::npos;
        relayed.pump(0.05);
    }
    ASSERT_TRUE(atB) << "b never took the frozen node's table";
    // b's own player has its seat at once, and plays on there.
    ASSERT_TRUE(relayed.waitForType("table_info"));
    direct->pump(0.2);
    const std::size_t before = direct->received().size();
    a->resume();
    EXPECT_TRUE(direct->waitClosed()) << "the frozen node kept its players at the table it lost";
    for (std::size_t i = before; i < direct->received().size(); ++i) {
        const std::string type = direct->received()[i].value("type", "");
        EXPECT_TRUE(type != "BET_SUCCESS" && type != "CRAPS_BET" && type != "ROUND_STARTED" && type != "ROUND_RESULT" &&
                    type != "SYNC")
            << "the frozen node played on: " << direct->received()[i].dump();
    }
    direct.reset();

    // a's player finds the seat on b, with the money b's checkpoint restored.
    WsClient back(b->port());
    ASSERT_TRUE(eventually(back, [&] { return back.identify(first.first, 1000000000000, first.second); }));
    const auto info = back.waitForType("table_info");
    ASSERT_TRUE(info) << "the frozen node's player found no seat on b";
    // Both play a round on b, and leave between rounds with nothing on the layout.
    for (auto* client : {&back, &relayed}) {
        while (client->waitFor([](const Json&) { return true; }, 0)) {
        }
    }
    for (const auto& seat : {std::pair{&back, first.first}, std::pair{&relayed, second.first}}) {
        WsClient* client = seat.first;
        const std::string& who = seat.second;
        ASSERT_TRUE(client->waitForType("ROUND_STARTED"));
        client->bet("field", 10);
        ASSERT_TRUE(client->waitFor([&](const Json& j) { return j.value("type", "") == "CRAPS_BET" && j.value("TOKEN", "") == who; }));
    }
    for (auto* client : {&back, &relayed}) {
        ASSERT_TRUE(client->waitForType("ROUND_RESULT"));
        ASSERT_TRUE(client->waitForType("ROUND_STARTED"));
    }
    // a, going on, must not have written the visits it lost: its log says it stopped, and the
    // ledger refused nothing of it.
    const std::string aLog = testfiles::readFile(dir.path / "a.log");
    EXPECT_NE(aLog.find("stopped in round"), std::string::npos) << aLog;
    EXPECT_EQ(aLog.find("answered HTTP 409"), std::string::npos) << aLog;
    for (auto* client : {&back, &relayed}) client->sendJson(Json{{"type", "leave_room_terminate"}});
    for (const auto& [who, client] : {std::pair{first, &back}, std::pair{second, &relayed}}) {
        std::int64_t money = who == first ? moneyOf(*info, who.first) : -1;
        for (const auto& message : client->received()) {
            if (message.value("type", "") == "SYNC" && message.value("KEY", "") == "MONEY" &&
                message.value("TOKEN", "") == who.first) {
                money = std::stoll(message.value("VAL", "-1"));
            }
        }
        const Json w = settled(*client, who.first, who.second);
        EXPECT_EQ(w.value("balance", std::int64_t{-1}), money) << w.dump();
        EXPECT_EQ(holdsAndReleases(w), std::make_pair(1, 1)) << w.dump();
    }
}

// Two backends on one PostgreSQL behind haproxy, sharing the session secret: a player's token
// from one is good on the other, and the game servers reach either through the one address.
TEST(BackendInstancesTest, TwoBackendsBehindHaproxyShareTheirPlayers) {
    auto& postgres = testpg::PostgresCluster::shared();
    if (!postgres.running()) GTEST_SKIP() << "no PostgreSQL here: " << postgres.whyNot();
    testfiles::TempDir dir{"bs-backends"};
    std::ofstream(dir.path / "session.secret") << "a-session-secret-both-backends-read";
    const std::string db = postgres.freshDatabase();
    std::vector<std::unique_ptr<testfiles::ChildServer>> backends;
    for (int i = 0; i < 2; ++i) {
        backends.push_back(std::make_unique<testfiles::ChildServer>(
            testfiles::builtProgram("servers/backend/brightstake-backend"),
            std::vector<std::string>{"--db", db, "--instances", "2", "--secret-file", (dir.path / "session.secret").string(),
                                     "--data-dir", (dir.path / ("backend" + std::to_string(i))).string()},
            dir.path / ("backend" + std::to_string(i) + ".log")));
        ASSERT_TRUE(backends.back()->started()) << backends.back()->error();
    }
    testfiles::HaproxyServer proxy(dir.path, {backends[0]->port(), backends[1]->port()});
    ASSERT_TRUE(proxy.ready()) << testfiles::readFile(dir.path / "haproxy.log");
    auto call = [&](testhttp::http::verb method, const std::string& target, const std::string& body = {},
                    const testhttp::Headers& headers = {}) {
        return testhttp::Connection(static_cast<unsigned short>(proxy.port())).send(method, target, body, headers);
    };
    const auto made = call(testhttp::http::verb::post, "/usercreate", R"({"username":"Guest","appid":"5"})");
    ASSERT_EQ(made.status, 200u) << made.body;
    const std::string id = std::to_string(made.json()["payload"]["id"].get<std::int64_t>());
    const std::string bearer = made.json()["payload"]["token"].get<std::string>();
    // Round robin: these go to both instances in turn, and each knows the player and its token.
    for (int i = 0; i < 4; ++i) {
        const auto reply = call(testhttp::http::verb::get, "/wallet/" + id, {}, {{"Authorization", "Bearer " + bearer}});
        EXPECT_EQ(reply.status, 200u) << "request " << i << ": " << reply.body;
    }
}

}  // namespace
}  // namespace bs::gametest

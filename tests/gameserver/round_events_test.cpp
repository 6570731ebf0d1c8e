// What the seats are told around a round: the thrower named in DICE_ROLLED also on a seven-out,
// a seat's new level in SYNC, the timestamp in each client's own form and clock, and private-room
// codes guessed from one address across reconnects.
#include "game_fixture.h"

#include <ctime>

#include "multiplayer/net/zo_texts.h"

namespace bs::gametest {
namespace {

TEST_F(GameServerTest, DiceRolledNamesTheSeatThatThrewAlsoOnASevenOut) {
    startServer(quickRounds(0.04, 0.01));
    auto a = seated("6001");
    auto b = seated("6002");
    bool sevenOut = false;
    for (int round = 0; round < 200 && !sevenOut; ++round) {
        const auto started = a->waitForType("ROUND_STARTED");
        ASSERT_TRUE(started);
        const std::string shooter = started->value("SHOOTER", "");
        const bool comeOut = protocol::parseBooleanText(started->value("COMEROLL", "")).value();
        const auto rolled = a->waitForType("DICE_ROLLED");
        ASSERT_TRUE(rolled);
        EXPECT_EQ(rolled->value("TOKEN", ""), shooter);
        EXPECT_EQ(rolled->value("SHOOTER", ""), shooter);
        const int total = std::stoi(rolled->value("DICE1", "0")) + std::stoi(rolled->value("DICE2", "0"));
        if (!comeOut && total == 7) {
            sevenOut = true;
            // The dice pass on with the next round.
            const auto next = a->waitForType("ROUND_STARTED");
            ASSERT_TRUE(next);
            EXPECT_NE(next->value("SHOOTER", ""), shooter);
        }
    }
    EXPECT_TRUE(sevenOut);
}

TEST_F(GameServerTest, ANewLevelToldWhileSeatedIsSyncedToEverySeat) {
    startServer();
    auto a = seated("6101");
    auto b = seated("6102");
    ASSERT_TRUE(a->identify("6101", 10000 /* level 4, as before */));
    EXPECT_FALSE(b->waitFor(event("SYNC", "6101"), 0.3));  // no change, nothing said
    Json info = {{"type", "set_player_info"}, {"server_id", "6101"}, {"fb_id", ""}, {"name", "Guest6101"},
                 {"balance", 10000}, {"level", 7}, {"avatar_id", 1}, {"timestamp", "12/24/2026 07:00:00"}};
    a->sendJson(info);
    for (auto* client : {a.get(), b.get()}) {
        const auto sync = client->waitFor([](const Json& j) {
            return j.value("type", "") == "SYNC" && j.value("TOKEN", "") == "6101" && j.value("KEY", "") == "LEVEL";
        });
        ASSERT_TRUE(sync);
        EXPECT_EQ(sync->value("VAL", ""), "7");
    }
    b->sendJson(Json{{"type", "table_info"}});
    const auto table = b->waitForType("table_info");
    ASSERT_TRUE(table);
    for (const auto& player : table->at("players"))
        if (player.value("token", "") == "6101") {
            EXPECT_EQ(player.value("level", 0), 7);
        }
}

TEST_F(GameServerTest, TheTimestampComesBackInTheClientsOwnFormOnItsClock) {
    startServer();
    // A client nine hours east that writes day first on a 12-hour clock.
    const std::time_t east = std::time(nullptr) + 9 * 3600;
    std::tm fields{};
    gmtime_r(&east, &fields);
    char sent[40];
    std::strftime(sent, sizeof sent, "%d/%m/%Y %I:%M:%S %p", &fields);
    auto a = connect();
    a->sendJson(Json{{"type", "set_player_info"}, {"server_id", "6201"}, {"fb_id", ""}, {"name", "East"}, {"balance", 10000},
                     {"level", 1}, {"avatar_id", 0}, {"timestamp", sent}});
    ASSERT_TRUE(a->waitForType("valid_info"));
    ASSERT_TRUE(a->joinRoom("Test Table"));
    const auto stamp = a->waitForType("timestamp");
    ASSERT_TRUE(stamp);
    const std::string text = stamp->value("timestamp", "");
    std::tm read{};
    ASSERT_NE(strptime(text.c_str(), "%d/%m/%Y %I:%M:%S %p", &read), nullptr) << text;
    const std::int64_t late = static_cast<std::int64_t>(std::time(nullptr) + 9 * 3600) - static_cast<std::int64_t>(timegm(&read));
    EXPECT_GE(late, -1) << sent << " / " << text;
    EXPECT_LE(late, 3) << sent << " / " << text;
}

TEST_F(GameServerTest, WrongRoomCodesAreCountedPerAddressAcrossReconnects) {
    startServer({"--code-guesses-per-address", "8"});
    auto owner = connect();
    ASSERT_TRUE(owner->identify("6301"));
    owner->sendJson(Json{{"type", "create_private_room"}, {"fb_id", ""}, {"room_pass", ""},
                         {"chips", {1000, 2000, 5000, 10000}}, {"room_index", 0}});
    const std::string code = owner->waitForType("create_private_room").value_or(Json::object()).value("room_name", "");
    ASSERT_FALSE(code.empty());
    auto join = [](WsClient& client, const std::string& typed) {
        client.sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "room" + typed}, {"room_pass", ""}});
        return client.waitForType("join_private_room").value_or(Json::object()).value("success", false);
    };
    // Two connections of four wrong guesses each, from the same address.
    for (int connection = 0; connection < 2; ++connection) {
        auto guesser = connect();
        ASSERT_TRUE(guesser->identify("63" + std::to_string(10 + connection)));
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(join(*guesser, "GUESS" + std::to_string(i)));
    }
    // A fresh connection from there is refused even the right code.
    auto fresh = connect();
    ASSERT_TRUE(fresh->identify("6320"));
    EXPECT_FALSE(join(*fresh, code));
}

}  // namespace
}  // namespace bs::gametest

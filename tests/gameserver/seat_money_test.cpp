// The money a seat may bring and bet: one of the table's chips, never below its lowest bet,
// within its limit and the seat's money; and no claim above the server's limit.
#include "game_fixture.h"

namespace bs::gametest {
namespace {

bool refusedBet(const Json& j) { return j.value("type", "") == "refused" && j.value("request", "") == "CRAPS_BET"; }

TEST_F(GameServerTest, EveryBetIsOneChipOfTheTableWithinItsLowestBetLimitAndMoney) {
    startServer({"--betting-seconds", "30", "--clock-tick-seconds", "1"});
    auto low = seated("6101", "Test Table", 10000);
    auto rich = seated("6102", "Rich Table", 1000000);
    ASSERT_TRUE(low->waitForType("ROUND_STARTED"));
    ASSERT_TRUE(rich->waitForType("ROUND_STARTED"));

    struct Case {
        WsClient* client;
        std::string line;
        std::int64_t amount;
        std::string why;  // empty: booked
    };
    const std::string lowChips = "Bets are made one chip at a time with this table's chips: 10, 50, 100 or 500";
    std::vector<Case> cases = {
        {low.get(), "field", 1, lowChips},  // a 1-chip bet at a 10-chip table
        {low.get(), "lay4", 1, lowChips},
        {low.get(), "field", 7, lowChips},
        {low.get(), "field", 20, lowChips},   // two chips at once
        {low.get(), "field", 510, lowChips},
        {low.get(), "field", 10, ""},
        {low.get(), "field", 500, ""},
        // A table whose lowest bet is above its lowest chip.
        {rich.get(), "field", 1000, "The smallest bet at this table is 50000"},
        {rich.get(), "field", 50000, ""},
    };
    // Ten high chips fill the rich table's limit of 500000; the eleventh is over it.
    for (int i = 0; i < 9; ++i) cases.push_back({rich.get(), "big6", 50000, ""});
    cases.push_back({rich.get(), "big8", 50000, "Can't bet, Room max allowed bet!"});
    for (const auto& c : cases) {
        c.client->bet(c.line, c.amount);
        const auto answer = c.client->waitFor([](const Json& j) { return refusedBet(j) || j.value("type", "") == "BET_SUCCESS"; });
        ASSERT_TRUE(answer) << c.line << " " << c.amount;
        EXPECT_EQ(answer->value("msg", ""), c.why) << c.line << " " << c.amount;
    }
    // The money the seats hold is what the booked chips left.
    low->sendJson(Json{{"type", "table_update"}});
    const auto update = low->waitForType("table_update");
    ASSERT_TRUE(update);
    for (const auto& p : update->at("players")) {
        if (p.value("token", "") == "6101") {
            EXPECT_EQ(p.value("balance", std::int64_t{0}), 10000 - 510);
        }
    }
}

TEST_F(GameServerTest, APrivateRoomsChipsStartAtTen) {
    startServer();
    auto client = connect();
    ASSERT_TRUE(client->identify("6301"));
    client->sendJson(Json{{"type", "create_private_room"}, {"fb_id", ""}, {"room_pass", ""}, {"chips", {1, 2, 3, 4}}, {"room_index", 0}});
    const auto refused = client->waitForType("refused");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("msg", ""), "chips must be four rising values from 10");
    client->sendJson(Json{{"type", "create_private_room"}, {"fb_id", ""}, {"room_pass", ""}, {"chips", {10, 20, 50, 100}}, {"room_index", 0}});
    const auto created = client->waitForType("create_private_room");
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->value("success", false));
}

TEST_F(GameServerTest, AClaimAboveTheLimitIsRefused) {
    startServer({"--max-claim", "1000000000000"});
    auto client = connect();
    EXPECT_FALSE(client->identify("6201", std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(client->identify("6201", 1000000000001));
    const auto refused = [&] {
        for (const auto& j : client->received())
            if (j.value("type", "") == "refused") return j.value("msg", "");
        return std::string();
    }();
    EXPECT_EQ(refused, "a balance above 1000000000000 chips cannot be brought to a table");
    EXPECT_TRUE(client->identify("6201", 1000000000000));
    EXPECT_TRUE(client->joinRoom("Test Table").value_or(Json::object()).value("success", false));
}

}  // namespace
}  // namespace bs::gametest

// The table flow over a real server: seats, relayed bets and clears, a whole round settled with
// the rules library, rooms, reconnects, the HTTP endpoints and a graceful stop.
#include <map>

#include "game_fixture.h"

#include "multiplayer/net/zo_texts.h"
#include "rules/dealer.h"

namespace bs::gametest {
namespace {

// Clients drive a live server here: they identify, take a seat, send JSON and wait for the events
// that follow. Tests wait for ROUND_STARTED before betting, and check each awaited message before
// reading its members. Money is followed through table messages, where moneyOf looks a player up
// by token and gives -1 if that player is not seated, so a missing player cannot pass for one with
// no chips. Options shorten or stretch the server's timers to bring on a timeout or to hold a
// round open. The later tests cut connections, probe a silent one and stop the server.
std::int64_t moneyOf(const Json& tableInfo, const std::string& token) {
    for (const auto& player : tableInfo.at("players")) {
        if (player.value("token", "") == token) return player.value("balance", std::int64_t{-1});
    }
    return -1;
}

TEST_F(GameServerTest, TwoPlayersSeeEachOthersBetsAndClears) {
    startServer();
    auto a = seated("1001");
    auto b = seated("1002");
    // The first player was seated before the second, so it must be told of the arrival.
    ASSERT_TRUE(a->waitFor([](const Json& j) {
        return j.value("type", "") == "PLAYER_JOINED" && j["player"].value("token", "") == "1002";
    }));

    b->sendJson(Json{{"type", "table_info"}});
    const auto info = b->waitForType("table_info");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->at("players").size(), 2u);
    EXPECT_EQ(info->at("chips"), Json({10, 50, 100, 500}));
    EXPECT_TRUE(b->waitForType("ROUND_HISTORY"));

    // Both clients wait for the round to start, so that the bets below arrive while betting is
    // open.
    ASSERT_TRUE(a->waitForType("ROUND_STARTED"));
    ASSERT_TRUE(b->waitForType("ROUND_STARTED"));
    a->bet("field", 50);
    const auto relayed = b->waitFor(event("CRAPS_BET", "1001"));
    ASSERT_TRUE(relayed);
    EXPECT_EQ(relayed->value("LINE", ""), "field");
    // The relayed AMOUNT is a text, although the bet was given as a number.
    EXPECT_EQ(relayed->value("AMOUNT", ""), "50");
    EXPECT_TRUE(a->waitForType("BET_SUCCESS"));

    b->bet("big8", 10);
    EXPECT_TRUE(a->waitFor(event("CRAPS_BET", "1002")));
    a->clear("field");
    // The clear goes to both players, the one who asked included. The loop borrows plain pointers;
    // a and b remain the owners.
    for (auto* client : {a.get(), b.get()}) {
        const auto cleared = client->waitFor(event("CRAPS_CLEAR", "1001"));
        ASSERT_TRUE(cleared);
        EXPECT_EQ(cleared->value("LINE", ""), "field");
    }
    b->sendJson(Json{{"type", "table_update"}});
    const auto update = b->waitForType("table_update");
    ASSERT_TRUE(update);
    // The cleared 50 went back to the first player, giving 10000 again. The second player's 10 on
    // big8 is still on the table, so 10000 - 10 = 9990.
    EXPECT_EQ(moneyOf(*update, "1001"), 10000);
    EXPECT_EQ(moneyOf(*update, "1002"), 9990);
}

TEST_F(GameServerTest, FourSeatsOnFourThreadsSeeEveryBurstOfBetsWholeAndInOrder) {
    // Each connection starts on a network thread of its own and moves to its table's when it
    // sits down; a burst of bets goes out in gathered writes, still one frame per message.
    startServer({"--io-threads", "4", "--betting-seconds", "30"});
    std::vector<std::unique_ptr<WsClient>> players;
    for (const char* id : {"4101", "4102", "4103", "4104"}) players.push_back(seated(id));
    for (auto& p : players) ASSERT_TRUE(p->waitForType("CLOCK_UPDATE"));  // the betting window is open
    constexpr int kBets = 12;
    for (int i = 0; i < kBets; ++i) {
        for (auto& p : players) p->bet("field", 10);
    }
    for (auto& p : players) {
        std::map<std::string, std::int64_t> lastBalance;
        std::map<std::string, int> seen;
        for (int i = 0; i < kBets * 4; ++i) {
            const auto relay = p->waitForType("CRAPS_BET");
            ASSERT_TRUE(relay) << "relay " << i;
            const std::string token = relay->value("TOKEN", "");
            const std::int64_t balance = relay->at("player").value("balance", std::int64_t{0});
            // Every seat's bets arrive in the order they were booked: its money only goes down.
            if (seen[token]++ > 0) {
                EXPECT_EQ(balance, lastBalance[token] - 10) << token;
            }
            lastBalance[token] = balance;
        }
        for (const char* id : {"4101", "4102", "4103", "4104"}) EXPECT_EQ(seen[id], kBets) << id;
        EXPECT_FALSE(p->closed());
    }
}

TEST_F(GameServerTest, AWholeRoundIsClockedRolledSettledAndSynced) {
    startServer();
    auto a = seated("2001");
    const auto started = a->waitForType("ROUND_STARTED");
    ASSERT_TRUE(started);
    const bool comeOut = protocol::parseBooleanText(started->value("COMEROLL", "")).value();
    const int marker = static_cast<int>(protocol::parseIntegerText(started->value("MARKER", "")).value());
    a->bet("field", 100);
    a->bet("big6", 50);
    a->bet("prop7", 10);

    std::vector<int> ticks;
    for (;;) {
        const auto clock = a->waitForType("CLOCK_UPDATE");
        ASSERT_TRUE(clock);
        EXPECT_EQ(clock->value("TOTAL", 0), 3);
        ticks.push_back(clock->value("TIME", -1));
        if (ticks.back() == 0) break;
    }
    EXPECT_EQ(ticks, (std::vector<int>{3, 2, 1, 0}));
    const auto rolled = a->waitForType("DICE_ROLLED");
    ASSERT_TRUE(rolled);
    const int d1 = static_cast<int>(protocol::parseIntegerText(rolled->value("DICE1", "")).value());
    const int d2 = static_cast<int>(protocol::parseIntegerText(rolled->value("DICE2", "")).value());
    ASSERT_TRUE(d1 >= 1 && d1 <= 6 && d2 >= 1 && d2 <= 6);
    const auto result = a->waitForType("ROUND_RESULT");
    ASSERT_TRUE(result);
    const rules::Phase after = rules::phaseAfterRoll({comeOut, marker}, d1 + d2);
    EXPECT_EQ(result->value("COMEROLL", ""), protocol::booleanText(after.isComeOutRoll));
    EXPECT_EQ(result->value("MARKER", ""), std::to_string(after.marker));

    // The client's own settlement, as the table session does it, must give the server's money.
    rules::Dealer dealer;
    dealer.SetCurrentTableSettings(comeOut, marker);
    const auto& lists = dealer.rollForPlayer({{"field", 100}, {"big6", 50}, {"prop7", 10}}, d1, d2);
    std::int64_t money = 10000 - 160;
    for (const auto& [line, amount] : lists.won) money += amount;
    const auto sync = a->waitFor(event("SYNC", "2001"));
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->value("KEY", ""), "MONEY");
    EXPECT_EQ(sync->value("VAL", ""), std::to_string(money));
    EXPECT_TRUE(a->waitForType("ROUND_STARTED"));
    EXPECT_TRUE(a->waitForType("timestamp"));

    // The roll is in the round record.
    a->sendJson(Json{{"type", "round_recall"}});
    const auto recall = a->waitForType("round_recall");
    ASSERT_TRUE(recall);
    ASSERT_FALSE(recall->at("rounds").empty());
    EXPECT_EQ(recall->at("rounds")[0].at("dice"), Json({d1, d2}));
}

TEST_F(GameServerTest, LobbyListsRoomsAndJoinsAreChecked) {
    startServer();
    auto bots = seated("3001", "Bot Table");
    auto a = connect();
    // This connection has not identified itself yet; the lobby list is answered all the same.
    a->sendJson(Json{{"type", "static_lobby_info"}});
    const auto lobby = a->waitForType("static_lobby_info");
    ASSERT_TRUE(lobby);
    ASSERT_EQ(lobby->at("rooms").size(), 3u);
    EXPECT_EQ(lobby->at("rooms")[1].value("name", ""), "Bot Table");
    EXPECT_EQ(lobby->at("rooms")[1].value("active_players", 0), 3);  // two bots and the player
    EXPECT_EQ(lobby->at("rooms")[0].value("active_players", 0), 0);

    // Naming a player_id in the join message is not enough: before the connection has identified
    // itself, the join is refused.
    a->sendJson(Json{{"type", "join_static_room"}, {"player_id", "3002"}, {"room_name", "Test Table"}});
    EXPECT_TRUE(a->waitFor([](const Json& j) { return j.value("type", "") == "refused"; }));
    ASSERT_TRUE(a->identify("3002", 20000));
    const auto poor = a->joinRoom("Rich Table");
    ASSERT_TRUE(poor);
    // The fallback value is the opposite of what is expected, so an answer without a success
    // member fails the test as well.
    EXPECT_FALSE(poor->value("success", true));
    EXPECT_FALSE(poor->value("msg", "").empty());
    const auto missing = a->joinRoom("No Such Room");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->value("success", true));

    // Tournament tables by their stakes: 20000 chips open the first and not the second.
    a->sendJson(Json{{"type", "join_tournament"}, {"tournament_name", "tournament_2"}});
    // value_or puts an empty object in place of an answer that never came, and the fallback of
    // true then makes this check fail.
    EXPECT_FALSE(a->waitForType("join_tournament").value_or(Json::object()).value("success", true));
    a->sendJson(Json{{"type", "join_tournament"}, {"tournament_name", "tournament_1"}});
    EXPECT_TRUE(a->waitForType("join_tournament").value_or(Json::object()).value("success", false));
    a->sendJson(Json{{"type", "table_info"}});
    const auto tournament = a->waitForType("table_info");
    ASSERT_TRUE(tournament);
    // The table's name and its limit of 10000 show that the successful join really moved the
    // player to the tournament table.
    EXPECT_EQ(tournament->value("name", ""), "tournament_1");
    EXPECT_EQ(tournament->value("max_bet", 0), 10000);

    // A bot answers for its statistics; the card keeps the name it shows.
    bots->sendJson(Json{{"type", "Bot_Stats"}});
    const auto stats = bots->waitForType("Bot_Stats");
    ASSERT_TRUE(stats);
    EXPECT_FALSE(stats->contains("botname"));
    EXPECT_TRUE(protocol::parseIntegerText(stats->value("totalbets", "")).has_value());
    bots->sendJson(Json{{"type", "Bot_Stats"}});
    const auto again = bots->waitForType("Bot_Stats");
    ASSERT_TRUE(again);
    // Asking twice must give the same rank, so the figures are not made up anew for each request.
    EXPECT_EQ(again->value("rank", ""), stats->value("rank", ""));
}

TEST_F(GameServerTest, PrivateRoomByCodeAndOnlyItsCreatorKicks) {
    startServer();
    auto owner = connect();
    ASSERT_TRUE(owner->identify("4001"));
    owner->sendJson(Json{{"type", "create_private_room"}, {"fb_id", ""}, {"room_pass", ""},
                     {"chips", {1000, 2000, 5000, 10000}}, {"room_index", 0}});
    const auto created = owner->waitForType("create_private_room");
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->value("success", false));
    const std::string code = created->value("room_name", "");
    // The code is the bare room code; the joins below put "room" in front of it.
    ASSERT_EQ(code.size(), 10u);

    auto guest = connect();
    ASSERT_TRUE(guest->identify("4002"));
    guest->sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "roomWRONG123"}, {"room_pass", ""}});
    const auto wrong = guest->waitForType("join_private_room");
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(wrong->value("success", true));

    // A connection that keeps guessing stops getting answers that could open a room.
    auto guesser = connect();
    ASSERT_TRUE(guesser->identify("4009"));
    // Five wrong codes use up this connection's guesses. The sixth request carries the right code
    // and must still fail.
    for (int i = 0; i < 5; ++i) {
        guesser->sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "roomGUESS" + std::to_string(i)}, {"room_pass", ""}});
        ASSERT_TRUE(guesser->waitForType("join_private_room"));
    }
    guesser->sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "room" + code}, {"room_pass", ""}});
    const auto stopped = guesser->waitForType("join_private_room");
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->value("success", true));
    // Codes are matched without regard to case. The guest has made one wrong guess of its own,
    // which is still under the limit, and the guesser's failures do not count against it.
    std::string typed = code;
    // tolower is undefined for negative values, hence the cast to unsigned char first.
    for (auto& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    guest->sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "room" + typed}, {"room_pass", ""}});
    const auto joined = guest->waitForType("join_private_room");
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined->value("success", false));

    guest->sendJson(Json{{"type", "table_info"}});
    const auto info = guest->waitForType("table_info");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->value("is_private", false));
    // A private table's name packs the code, the creator's token and the creator's fb_id, so a
    // client can tell from it who may kick.
    const auto name = protocol::parsePrivateRoomName(info->value("name", ""));
    EXPECT_EQ(name.code, code);
    EXPECT_EQ(name.adminToken, "4001");
    EXPECT_EQ(info->at("chips"), Json({1000, 2000, 5000, 10000}));

    // The guest tries to remove the creator. The seat is left alone and only the refusal comes
    // back.
    guest->sendJson(Json{{"type", "kick_private_room"}, {"friend_token", "4001"}});
    const auto refused = guest->waitForType("refused");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("msg", ""), "Only Admin can remove players from the room!");

    owner->sendJson(Json{{"type", "kick_private_room"}, {"friend_token", "4002"}});
    // The kicked player gets the PLAYER_LEFT event too, not just those who stay.
    EXPECT_TRUE(guest->waitFor(event("PLAYER_LEFT", "4002")));
    EXPECT_TRUE(owner->waitFor([](const Json& j) { return j.value("type", "") == "PLAYER_LEFT" && j.value("TOKEN", "") == "4002"; }));
    // The code is right and the room is still open, as the third player's join below shows; the
    // guest stays out because it was kicked.
    guest->sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "room" + code}, {"room_pass", ""}});
    const auto back = guest->waitForType("join_private_room");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->value("success", true));

    // The creator leaving closes the room for everybody in it.
    auto third = connect();
    ASSERT_TRUE(third->identify("4003"));
    third->sendJson(Json{{"type", "join_private_room"}, {"player_id", ""}, {"room_name", "room" + code}, {"room_pass", ""}});
    ASSERT_TRUE(third->waitForType("join_private_room").value_or(Json::object()).value("success", false));
    owner->sendJson(Json{{"type", "leave_room_terminate"}});
    EXPECT_TRUE(third->waitForType("game_over"));
}

TEST_F(GameServerTest, AnIdlePrivateRoomCloses) {
    // The short idle time lets the closing happen within the test's wait.
    startServer({"--private-idle-seconds", "0.3"});
    auto owner = connect();
    ASSERT_TRUE(owner->identify("4101"));
    owner->sendJson(Json{{"type", "create_private_room"}, {"fb_id", ""}, {"room_pass", ""},
                         {"chips", {1000, 2000, 5000, 10000}}, {"room_index", 0}});
    ASSERT_TRUE(owner->waitForType("create_private_room").value_or(Json::object()).value("success", false));
    EXPECT_TRUE(owner->waitForType("game_over"));
    // The room is gone and its creator with it has no table, so asking for table details is
    // refused.
    owner->sendJson(Json{{"type", "table_info"}});
    EXPECT_TRUE(owner->waitFor([](const Json& j) { return j.value("type", "") == "refused"; }));
}

TEST_F(GameServerTest, AReconnectWithinGraceKeepsSeatMoneyAndBets) {
    // The grace time leaves room for a reconnect on a slow, loaded machine; the wait for its end
    // is an event, so a longer grace costs only the wait at the end.
    startServer({"--betting-seconds", "30", "--clock-tick-seconds", "1", "--grace-seconds", "2"});
    auto a = seated("5001");
    auto b = seated("5002");
    ASSERT_TRUE(a->waitForType("ROUND_STARTED"));
    a->bet("field", 100);
    ASSERT_TRUE(a->waitForType("BET_SUCCESS"));
    a->dropAbruptly();

    // The seat goes back to the connection that brings the key the first one was given.
    auto again = connect();
    ASSERT_TRUE(again->identify("5001", 10000, "", a->reconnectKey()));
    EXPECT_EQ(again->reconnectKey(), a->reconnectKey());
    const auto info = again->waitForType("table_info");
    ASSERT_TRUE(info);
    EXPECT_EQ(moneyOf(*info, "5001"), 9900);
    EXPECT_EQ(info->at("bets_t"), Json({"5001"}));
    EXPECT_EQ(info->at("bets_l"), Json({"field"}));
    EXPECT_EQ(info->at("bets_v"), Json({100}));
    EXPECT_TRUE(info->value("can_bet", false));
    EXPECT_FALSE(b->waitFor(event("PLAYER_LEFT", "5001"), 0.6));

    // While this connection lives, nobody else can speak for the same player.
    auto impostor = connect();
    EXPECT_FALSE(impostor->identify("5001"));

    // Gone past the grace time (and nobody else waiting to be this player): the bets are
    // settled back and the others are told.
    impostor->dropAbruptly();
    b->pump(0.1);
    again->dropAbruptly();
    EXPECT_TRUE(b->waitFor(event("PLAYER_LEFT", "5001")));
}

TEST_F(GameServerTest, AKeptSeatGoesBackOnlyWithItsReconnectKey) {
    startServer({"--probe-seconds", "0.2", "--grace-seconds", "30"});
    // The old connection: seated, then its peer vanishes without closing (it reads nothing more).
    asio::io_context io;
    websocket::stream<beast::tcp_stream> old(io);
    beast::get_lowest_layer(old).connect({asio::ip::make_address("127.0.0.1"), server->port()});
    old.handshake("127.0.0.1", "/");
    old.write(asio::buffer(std::string(R"({"type":"set_player_info","server_id":"5301","balance":10000}<EOF>)")));
    beast::flat_buffer first;
    old.read(first);
    const Json valid = Json::parse(beast::buffers_to_string(first.data()));
    const std::string key = valid.value("reconnect_key", "");
    ASSERT_EQ(key.size(), 64u) << valid.dump();
    old.write(asio::buffer(std::string(R"({"type":"join_static_room","player_id":"","room_name":"Test Table"}<EOF>)")));
    auto b = seated("5302");
    EXPECT_NE(b->reconnectKey(), key);

    // Somebody naming the same player without the key: once the old connection fails its ping
    // it may be that player, but the seat stays kept, and asking for it is refused.
    auto stranger = connect();
    EXPECT_FALSE(stranger->identify("5301"));
    ASSERT_TRUE(stranger->waitForType("valid_info"));
    EXPECT_FALSE(stranger->waitForType("table_info", 0.3));
    const auto join = stranger->joinRoom("Test Table");
    ASSERT_TRUE(join);
    EXPECT_FALSE(join->value("success", true));
    EXPECT_EQ(join->value("msg", ""), "This seat is kept for a player who lost the connection. Please try again later.");
    // A made-up key is no better.
    auto guesser = connect();
    EXPECT_FALSE(guesser->identify("5301", 10000, "", std::string(64, 'a')));

    // The client that brings the key gets its seat back at once, money and all.
    auto again = connect();
    ASSERT_TRUE(again->identify("5301", 10000, "", key));
    const auto info = again->waitForType("table_info");
    ASSERT_TRUE(info);
    EXPECT_EQ(moneyOf(*info, "5301"), 10000);
    EXPECT_TRUE(stranger->waitClosed());
    EXPECT_FALSE(b->waitFor(event("PLAYER_LEFT", "5301"), 0.3));
}

TEST_F(GameServerTest, HealthMetricsAndAGracefulStop) {
    startServer({"--betting-seconds", "30", "--clock-tick-seconds", "1"});
    auto a = seated("6001");
    ASSERT_TRUE(a->waitForType("ROUND_STARTED"));
    a->bet("field", 100);
    ASSERT_TRUE(a->waitForType("BET_SUCCESS"));

    const auto [status, body] = httpGet(server->port(), "/health");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(Json::parse(body).value("connections", 0), 1);
    EXPECT_EQ(Json::parse(body).value("backend", ""), "none");  // local play: seats take the claimed balance
    const auto [metricsStatus, metrics] = httpGet(server->port(), "/metrics");
    EXPECT_EQ(metricsStatus, 200);
    EXPECT_NE(metrics.find("brightstake_open_connections 1"), std::string::npos);
    EXPECT_NE(metrics.find("brightstake_round_latency_seconds_count"), std::string::npos);
    EXPECT_EQ(httpGet(server->port(), "/nothing").first, 404);

    server->signalTerm();
    EXPECT_TRUE(a->waitForType("game_over"));
    EXPECT_TRUE(a->waitClosed());
    EXPECT_EQ(a->closeReason().code, websocket::close_code::going_away);
    EXPECT_EQ(server->wait(), 0);
}

}  // namespace
}  // namespace bs::gametest

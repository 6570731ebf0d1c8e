// The server's defences, driven by a raw client: refused bets are not relayed and the sender is
// brought back in step; bad input, oversized messages and floods cost only their sender.
#include "game_fixture.h"

#include <ctime>
#include <map>

#include "session_token.h"

#include "multiplayer/net/zo_texts.h"
#include "rules/dealer.h"

namespace bs::gametest {
namespace {

// The money and book of one seat as its client keeps them: a chip is taken when placed, a
// CRAPS_CLEAR of the seat returns the chip it names or else the whole line, a table_info sets both.
struct ClientSeat {
    std::string token;
    std::int64_t money = 0;
    std::map<std::string, std::int64_t> book;

    void place(const std::string& line, std::int64_t amount) {
        money -= amount;
        book[line] += amount;
    }
    void apply(const Json& message) {
        const auto type = message.value("type", "");
        if (type == "CRAPS_CLEAR" && message.value("TOKEN", "") == token) {
            const std::string line = message.value("LINE", "");
            const std::int64_t back = message.contains("AMOUNT") ? std::stoll(message.value("AMOUNT", "0")) : book[line];
            money += back;
            book[line] -= back;
            if (book[line] == 0) book.erase(line);
        } else if (type == "table_info") {
            book.clear();
            for (const auto& p : message.at("players")) {
                if (p.value("token", "") == token) money = p.value("balance", std::int64_t{0});
            }
            for (std::size_t i = 0; i < message.at("bets_t").size(); ++i) {
                if (message["bets_t"][i] == token) book[message["bets_l"][i]] += message["bets_v"][i].get<std::int64_t>();
            }
        }
    }
};

bool refusedFor(const Json& j, const std::string& request) {
    return j.value("type", "") == "refused" && j.value("request", "") == request;
}

constexpr const char* kNotAChip = "Bets are made one chip at a time with this table's chips: 10, 50, 100 or 500";

TEST_F(GameServerTest, RefusedBetsAreNotRelayedAndTheSenderIsBroughtBackInStep) {
    startServer({"--betting-seconds", "1.2", "--clock-tick-seconds", "0.4"});
    auto a = seated("7001", "Test Table", 3000);
    auto b = seated("7002");
    const auto started = a->waitForType("ROUND_STARTED");
    ASSERT_TRUE(started);
    ASSERT_EQ(started->value("COMEROLL", ""), "True");  // a fresh table starts on the come-out
    ClientSeat seat{"7001", 3000, {}};

    a->bet("field", 100);
    seat.place("field", 100);
    ASSERT_TRUE(a->waitForType("BET_SUCCESS"));

    struct Case {
        std::string line;
        std::int64_t amount;
        bool placedByClient;  // a real client had already put this chip down
        std::string why;
    };
    const std::vector<Case> cases = {
        {"field", 4000, true, kNotAChip},  // no chip of the table (the table's limit and money are in seat_money_test)
        {"field", 7, true, kNotAChip},
        {"field", 1, true, kNotAChip},
        {"come", 10, true, "This bet is not open now"},             // point-only line on the come-out
        {"comeodds6", 10, true, "This bet is not open now"},
        {"come6", 10, true, "This bet is not open now"},  // only settlement puts chips there
        {"passlineoddz", 10, true, "This bet is not open now"},
        {"field", -100, false, "Bets are whole positive amounts"},
        {"field", 0, false, "Bets are whole positive amounts"},
    };
    for (const auto& c : cases) {
        a->bet(c.line, c.amount);
        if (c.placedByClient) seat.place(c.line, c.amount);
        const auto refused = a->waitFor([](const Json& j) { return refusedFor(j, "CRAPS_BET"); });
        ASSERT_TRUE(refused) << c.line;
        EXPECT_EQ(refused->value("msg", ""), c.why) << c.line << " " << c.amount;
    }
    // A bet that names another seat, a 2^63 amount, a missing amount, bad JSON, an unknown type.
    a->sendJson(Json{{"type", "CRAPS_BET"}, {"TOKEN", "7002"}, {"chip_index", 0}, {"bet_name", "field"}, {"bet_value", 10}});
    a->send(R"({"type":"CRAPS_BET","chip_index":0,"bet_name":"field","bet_value":9223372036854775808})");
    a->send(R"({"type":"CRAPS_BET","chip_index":0,"bet_name":"field"})");
    a->send("{not json");
    a->send(R"({"type":"MAKE_ME_RICH"})");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(a->waitForType("refused")) << i;

    // Each undo takes back just its chip, with no table state needed; then client and server
    // agree. Nothing was put down for the amounts of nothing or less, so they get no undo.
    a->pump(0.15);
    int undos = 0;
    for (const auto& message : a->received()) {
        EXPECT_NE(message.value("type", ""), "table_info");
        if (message.value("type", "") == "CRAPS_CLEAR") ++undos;
        seat.apply(message);
    }
    EXPECT_EQ(undos, 7);
    a->sendJson(Json{{"type", "table_update"}});
    const auto update = a->waitForType("table_update");
    ASSERT_TRUE(update);
    ClientSeat server{"7001", 0, {}};
    Json asInfo = *update;
    asInfo["type"] = "table_info";
    server.apply(asInfo);
    EXPECT_EQ(seat.money, 2900);
    EXPECT_EQ(seat.money, server.money);
    EXPECT_EQ(seat.book, server.book);

    // Out of phase: after the dice, the bet is refused and taken back too.
    const auto rolled = a->waitForType("DICE_ROLLED");
    ASSERT_TRUE(rolled);
    a->bet("big8", 10);
    EXPECT_EQ(a->waitFor([](const Json& j) { return refusedFor(j, "CRAPS_BET"); }).value_or(Json::object()).value("msg", ""),
              "Wait for the round to start!");
    EXPECT_TRUE(a->waitFor([](const Json& j) { return j.value("type", "") == "CRAPS_CLEAR" && j.value("LINE", "") == "big8"; }));

    // The other player saw the one accepted bet and nothing else of it.
    b->pump(0.05);
    int relayed = 0;
    for (const auto& message : b->received()) {
        if (message.value("type", "") == "CRAPS_BET" && message.value("TOKEN", "") == "7001") {
            ++relayed;
            EXPECT_EQ(message.value("LINE", ""), "field");
            EXPECT_EQ(message.value("AMOUNT", ""), "100");
        }
    }
    EXPECT_EQ(relayed, 1);

    // The round settles the accepted bet alone.
    rules::Dealer dealer;
    dealer.SetCurrentTableSettings(true, 0);
    const int d1 = std::stoi(rolled->value("DICE1", ""));
    const int d2 = std::stoi(rolled->value("DICE2", ""));
    std::int64_t expected = 2900;
    for (const auto& [line, amount] : dealer.rollForPlayer({{"field", 100}}, d1, d2).won) expected += amount;
    const auto sync = a->waitFor(event("SYNC", "7001"));
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->value("VAL", ""), std::to_string(expected));
}

TEST_F(GameServerTest, OddsWithoutABaseBetAreRefusedOnAPoint) {
    startServer({"--betting-seconds", "0.2", "--clock-tick-seconds", "0.1", "--result-seconds", "0.02"});
    auto a = seated("7101");
    for (int round = 0; round < 30; ++round) {
        const auto started = a->waitForType("ROUND_STARTED");
        ASSERT_TRUE(started);
        if (started->value("MARKER", "0") == "0") continue;
        a->bet("passlineodds", 10);
        const auto refused = a->waitFor([](const Json& j) { return refusedFor(j, "CRAPS_BET"); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->value("msg", ""), "Can't bet. Max odds!");
        EXPECT_TRUE(a->waitFor([](const Json& j) { return j.value("type", "") == "CRAPS_CLEAR" && j.value("LINE", "") == "passlineodds"; }));
        // With a point on, a chip on the pass line is odds: no new pass line bet once the point is set.
        a->bet("passline", 10);
        EXPECT_EQ(a->waitFor([](const Json& j) { return refusedFor(j, "CRAPS_BET"); }).value_or(Json::object()).value("msg", ""),
                  "Can't bet. Max odds!");
        return;
    }
    FAIL() << "no point was set in 30 rounds";
}

TEST_F(GameServerTest, OversizedMessagesAndFloodsCostOnlyTheirSender) {
    startServer({"--flood-disconnect", "50", "--rate-limit", "20", "--rate-burst", "20"});
    auto a = seated("8001");
    auto b = seated("8002");

    auto big = connect();
    ASSERT_TRUE(big->identify("8003"));
    big->send(std::string(1024 * 1024, ' ') + "{}", false);
    EXPECT_TRUE(big->waitClosed());
    // The close frame says why: the server reads the rest of the message away before it lets
    // go, so no reset overtakes the frame.
    EXPECT_EQ(big->closeReason().code, websocket::close_code::too_big);

    auto flood = seated("8004");
    for (int i = 0; i < 200 && !flood->closed(); ++i) flood->sendJson(Json{{"type", "table_update"}});
    EXPECT_TRUE(flood->waitClosed());

    // The table goes on for the others.
    for (auto* client : {a.get(), b.get()}) {
        ASSERT_TRUE(client->waitForType("DICE_ROLLED"));
        ASSERT_TRUE(client->waitForType("ROUND_STARTED"));
    }
    const std::string metrics = httpGet(server->port(), "/metrics").second;
    EXPECT_NE(metrics.find("brightstake_refused_messages_total{reason=\"oversized\"} 1"), std::string::npos);
    EXPECT_EQ(metrics.find("brightstake_refused_messages_total{reason=\"flood\"} 0"), std::string::npos);
}

TEST_F(GameServerTest, AReaderThatFallsBehindIsDropped) {
    startServer({"--rate-limit", "1000000", "--rate-burst", "1000000", "--send-queue-limit", "16"});
    auto other = seated("8101");
    // A raw connection that asks for the table's state over and over and never reads an answer.
    asio::io_context io;
    websocket::stream<beast::tcp_stream> lazy(io);
    beast::get_lowest_layer(lazy).connect({asio::ip::make_address("127.0.0.1"), server->port()});
    lazy.handshake("127.0.0.1", "/");
    lazy.write(asio::buffer(std::string(R"({"type":"set_player_info","server_id":"8102","balance":10000}<EOF>)")));
    lazy.write(asio::buffer(std::string(R"({"type":"join_static_room","player_id":"","room_name":"Test Table"}<EOF>)")));
    const std::string ask = R"({"type":"table_info"}<EOF>)";
    beast::error_code ec;
    for (int i = 0; i < 200000 && !ec; ++i) lazy.write(asio::buffer(ask), ec);
    EXPECT_TRUE(ec) << "the server never let go of the reader";
    EXPECT_NE(httpGet(server->port(), "/metrics").second.find("brightstake_send_queue_drops_total 1"), std::string::npos);
    ASSERT_TRUE(other->waitForType("ROUND_STARTED"));
}

TEST_F(GameServerTest, AHalfOpenConnectionIsPingedThenClosed) {
    // A ping at half the idle time must be answered within the other half: a second leaves the
    // live client room to answer on a loaded machine.
    startServer({"--idle-seconds", "1"});
    // A connection that opens and then neither sends nor reads: its peer is gone without a word.
    asio::io_context io;
    websocket::stream<beast::tcp_stream> silent(io);
    beast::get_lowest_layer(silent).connect({asio::ip::make_address("127.0.0.1"), server->port()});
    silent.handshake("127.0.0.1", "/");
    auto alive = connect();
    ASSERT_TRUE(alive->identify("8201"));
    alive->pump(2.2);  // answers the server's pings while it waits, past two idle times
    // The silent one goes at its idle time, which a loaded machine can delay: awaited.
    std::string metrics = httpGet(server->port(), "/metrics").second;
    for (int i = 0; i < 80 && metrics.find("brightstake_open_connections 1") == std::string::npos; ++i) {
        alive->pump(0.1);
        metrics = httpGet(server->port(), "/metrics").second;
    }
    EXPECT_NE(metrics.find("brightstake_idle_timeouts_total 1"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("brightstake_open_connections 1"), std::string::npos);
    EXPECT_FALSE(alive->closed());
}

// A browser names the page that opens the socket: pages the server does not know are refused
// before the game starts; clients that are not browsers send no Origin and always connect.
TEST_F(GameServerTest, BrowsersOfOtherPagesAreRefusedAtTheUpgrade) {
    startServer({"--allow-origin", "https://play.example"});
    const struct {
        const char* origin;  // empty: none sent
        bool opens;
    } cases[] = {
        {"", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:5173", true},
        {"https://play.example", true},
        {"https://evil.example", false},
        {"http://127.0.0.1.evil.example:8080", false},
        {"null", false},
    };
    for (const auto& c : cases) {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.connect({asio::ip::make_address("127.0.0.1"), server->port()});
        beast::http::request<beast::http::empty_body> upgrade{beast::http::verb::get, "/", 11};
        upgrade.set(beast::http::field::host, "127.0.0.1");
        upgrade.set(beast::http::field::upgrade, "websocket");
        upgrade.set(beast::http::field::connection, "upgrade");
        upgrade.set(beast::http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
        upgrade.set(beast::http::field::sec_websocket_version, "13");
        if (*c.origin) upgrade.set(beast::http::field::origin, c.origin);
        beast::http::write(stream, upgrade);
        beast::flat_buffer buffer;
        beast::http::response<beast::http::string_body> response;
        beast::http::read(stream, buffer, response);
        EXPECT_EQ(response.result_int(), c.opens ? 101u : 403u) << c.origin;
    }
    // Those refused never held a connection; a seat is still taken as ever.
    auto player = seated("8301");
    EXPECT_FALSE(player->closed());
}

TEST_F(GameServerTest, ASessionSecretRequiresAValidSignedToken) {
    const std::string secret = "a-secret-shared-with-the-backend";
    startServer({}, {"BRIGHTSTAKE_SESSION_SECRET=" + secret});
    auto a = connect();
    EXPECT_FALSE(a->identify("9001"));
    const std::int64_t now = std::time(nullptr);
    EXPECT_FALSE(a->identify("9001", 10000, game::issueSessionToken(secret, 9002, now)));
    EXPECT_FALSE(a->identify("9001", 10000, game::issueSessionToken(secret, 9001, now - 31 * 24 * 3600)));
    EXPECT_FALSE(a->identify("9001", 10000, game::issueSessionToken("another-secret-entirely", 9001, now)));
    EXPECT_TRUE(a->identify("9001", 10000, game::issueSessionToken(secret, 9001, now)));
    // With a valid token, a new connection takes the player over from an old one.
    auto b = connect();
    EXPECT_TRUE(b->identify("9001", 10000, game::issueSessionToken(secret, 9001, now)));
    EXPECT_TRUE(a->waitClosed());
}

}  // namespace
}  // namespace bs::gametest

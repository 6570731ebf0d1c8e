// The game server as an operator runs it: a stop with players seated, a handler that throws,
// draining and health, and the metrics page as a scraper reads it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "common/guarded_run.h"
#include "common/process_metrics.h"
#include "game_fixture.h"
#include "game_server.h"
#include "support/prometheus_check.h"

namespace bs::gametest {
namespace {

using beast::http::verb;

// The server's log lines, each one JSON object.
std::vector<Json> logLines(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::istringstream in(testfiles::readFile(file));
    for (std::string line; std::getline(in, line);) {
        // Parsing with exceptions off turns a bad line into a discarded value, which is not an
        // object, so the check below reports the line's text instead of ending the test with a
        // parse error.
        Json json = Json::parse(line, nullptr, false);
        EXPECT_TRUE(json.is_object()) << "not a JSON object: " << line;
        lines.push_back(std::move(json));
    }
    return lines;
}

TEST_F(GameServerTest, SigtermWithSeatedPlayersAndALobbyConnectionSettlesEverySeatAndExitsZero) {
    const auto log = dir.path / "server.log";
    // The 30-second betting window keeps the dice from being rolled before the signal, so the bet
    // is still on the layout when the server stops.
    startServer({"--betting-seconds", "30", "--clock-tick-seconds", "1"}, {}, log.string());
    auto a = seated("7001");
    auto b = seated("7002", "Bot Table");
    ASSERT_TRUE(a->waitForType("ROUND_STARTED"));
    ASSERT_TRUE(b->waitForType("ROUND_STARTED"));
    a->bet("field", 100);
    // The signal must wait for this answer; otherwise the bet might not be booked yet and there
    // would be nothing to credit back.
    ASSERT_TRUE(a->waitForType("BET_SUCCESS"));
    // This player is identified but never takes a seat, so it is expected only to be closed,
    // without a settlement.
    auto lobby = connect();
    ASSERT_TRUE(lobby->identify("7003"));

    server->signalTerm();
    for (auto* client : {a.get(), b.get()}) {
        EXPECT_TRUE(client->waitForType("game_over"));
        EXPECT_TRUE(client->waitClosed());
        EXPECT_EQ(client->closeReason().code, websocket::close_code::going_away);
    }
    EXPECT_TRUE(lobby->waitClosed());
    EXPECT_EQ(lobby->closeReason().code, websocket::close_code::going_away);
    // The log is read only after the process has ended, when no more lines can be added to it.
    EXPECT_EQ(server->wait(), 0);

    // Each seat left through its table's one leave path: the bet on the layout went back.
    std::map<std::string, std::string> settled;
    for (const Json& line : logLines(log)) {
        EXPECT_TRUE(line.contains("time") && line.contains("level") && line.contains("node")) << line.dump();
        const std::string msg = line.value("msg", "");
        // Keyed by player, so the size of 2 checked below means that exactly the two seated
        // players were settled and the lobby player was not.
        if (msg.find("settled with") != std::string::npos) settled[line.value("player", "")] = msg;
    }
    ASSERT_EQ(settled.size(), 2u);
    // The seat came with 10000 and bet 100, leaving 9900; the 100 credited back makes it 10000
    // again. The other seat made no bet, so its credit is 0.
    EXPECT_NE(settled["7001"].find("settled with 10000 chips (100 credited back)"), std::string::npos) << settled["7001"];
    EXPECT_NE(settled["7002"].find("settled with 10000 chips (0 credited back)"), std::string::npos) << settled["7002"];
}

TEST(GameServerService, AThrowingHandlerIsLoggedWithItsConnectionAndTableAndTheServerGoesOn) {
    // The log callback can be called from the server's own thread, so the lines are collected
    // under a lock.
    std::mutex mutex;
    std::vector<std::string> lines;
    game::GameSettings settings = game::defaultSettings();
    settings.port = 0;
    // With a single network thread, an exception that ended it would leave the requests below
    // unanswered.
    settings.ioThreads = 1;
    game::GameServer server(settings, [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    ASSERT_EQ(server.start(), "");
    // The second throw shows that the thread outlived the first and that failures go on being
    // logged.
    for (int i = 0; i < 2; ++i) {
        server.post([] {
            // Unwinding destroys this scope before a catch outside the handler runs, yet the log
            // line must still name its connection and table.
            const servers::HandlerScope scope("10.1.2.3:4567", "12");
            throw std::runtime_error("a broken handler");
        });
    }
    // The one network thread still answers.
    EXPECT_EQ(httpGet(server.port(), "/health/live").first, 200);
    WsClient client(server.port());
    EXPECT_TRUE(client.identify("8001"));
    server.stop();
    int failures = 0;
    for (const auto& line : lines) {
        if (line.find("a handler failed: a broken handler") == std::string::npos) continue;
        ++failures;
        EXPECT_NE(line.find("connection 10.1.2.3:4567"), std::string::npos) << line;
        EXPECT_NE(line.find("table 12"), std::string::npos) << line;
    }
    EXPECT_EQ(failures, 2);
}

TEST_F(GameServerTest, ADrainingNodeIsAliveButNotReadyAndTakesNoNewSeats) {
    startServer();
    auto seatedBefore = seated("7101");
    EXPECT_EQ(httpGet(server->port(), "/health/ready").first, 200);
    // Draining changes the server's state, so a plain GET is refused and only a POST starts it.
    EXPECT_EQ(httpGet(server->port(), "/drain").first, 405);

    const auto [status, body] = httpGet(server->port(), "/drain", verb::post);
    EXPECT_EQ(status, 200) << body;
    const auto [readyStatus, ready] = httpGet(server->port(), "/health/ready");
    EXPECT_EQ(readyStatus, 503);
    EXPECT_EQ(Json::parse(ready).value("status", ""), "draining");
    EXPECT_EQ(httpGet(server->port(), "/health/live").first, 200);
    // The general health page keeps answering 200 while draining and tells the state in its body.
    // The default of true makes a missing field fail the check.
    const auto [healthStatus, health] = httpGet(server->port(), "/health");
    EXPECT_EQ(healthStatus, 200);
    EXPECT_FALSE(Json::parse(health).value("ready", true));

    // No new seats; the seated player plays on and may come back to the seat.
    auto late = connect();
    ASSERT_TRUE(late->identify("7102"));
    // Identifying still works on a draining node; it is taking a seat that is refused.
    const auto refused = late->joinRoom("Test Table");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->value("success", true));
    EXPECT_NE(refused->value("msg", "").find("about to restart"), std::string::npos);
    ASSERT_TRUE(seatedBefore->waitForType("ROUND_STARTED"));
    seatedBefore->bet("field", 10);
    EXPECT_TRUE(seatedBefore->waitForType("BET_SUCCESS"));
    // Joining again from a seat already held is not a new seat, so draining does not block it.
    const auto back = seatedBefore->joinRoom("Test Table");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->value("success", false));
}

TEST_F(GameServerTest, TheMetricsPagePassesThePrometheusParser) {
    startServer();
    auto a = seated("7201");
    // Waiting for a roll means the page is read from a server that has played, not from one that
    // has just started.
    ASSERT_TRUE(a->waitForType("DICE_ROLLED"));
    const auto [status, page] = httpGet(server->port(), "/metrics");
    ASSERT_EQ(status, 200);
    // The checker returns its findings as text, so an empty string means it found none, and a
    // failure prints what is wrong.
    EXPECT_EQ(testfiles::prometheusProblems(page, {"brightstake_open_connections", "brightstake_connections",
                                                   "brightstake_round_latency_seconds", "process_cpu_seconds",
                                                   "process_resident_memory_bytes", "process_start_time_seconds",
                                                   "process_open_fds"}),
              "");
}

TEST(GameServerService, MetricNumbersKeepEveryDigit) {
    // The sum of 0.1 and 0.2 is not exactly 0.3 as a double and takes 17 digits to tell apart;
    // printing with the usual six would give 0.3.
    EXPECT_EQ(servers::metricNumber(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(std::stod(servers::metricNumber(1234567.000001)), 1234567.000001);
    EXPECT_EQ(servers::metricNumber(5e-05), "5e-05");
    // Prometheus spells infinity as +Inf, unlike the "inf" that the standard library prints.
    EXPECT_EQ(servers::metricNumber(1.0 / 0.0), "+Inf");
}

}  // namespace
}  // namespace bs::gametest

// Starts the real social stand-in and the real backend as child processes on free loopback
// ports, on SQLite or on the tests' own PostgreSQL, and speaks HTTP to them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "backend/child_process.h"
#include "backend/http_client.h"
#include "backend/postgres_cluster.h"
#include "backend_server.h"
#include "sql_database.h"
#include "support/test_files.h"

namespace bs::testbackend {

using testhttp::Headers;
using testhttp::Json;
using testhttp::Reply;
namespace http = testhttp::http;

enum class Engine { sqlite, postgresql };

// Gives the test instances readable endings instead of the index numbers GoogleTest uses by
// default. Such names may hold only letters, digits and underscores.
inline std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::sqlite ? "Sqlite" : "Postgres";
}

inline constexpr const char* kSecret = "test-secret-0123456789abcdef";
// What the game servers' own calls carry (/internal/).
inline constexpr const char* kServiceSecret = "service-secret-0123456789abcdef";

// The stand-in's people: 1001 to 1005; 1001 is friends with 1002, 1003 and 1005.
inline constexpr const char* kSocialConfig = R"({
  "users": [
    {"id": "1001", "name": "Ann Lee", "email": "ann@example.com"},
    {"id": "1002", "name": "Bo Chan", "email": "bo@example.com"},
    {"id": "1003", "name": "Cy Ortiz"},
    {"id": "1004", "name": "Dee Park"},
    {"id": "1005", "name": "Eli Moss"}
  ],
  "friendships": [["1001", "1002"], ["1001", "1003"], ["1001", "1005"]],
  "login_user": "1001"
})";

// One registered account as the game holds it.
struct Player {
    std::int64_t id = 0;
    std::string token;
    // Empty for a guest; upload then sends userid 0.
    std::string facebookId;
    // Returns a new set of headers each time, so a caller can add to it, as facebookPlayer does,
    // without changing the player.
    Headers auth() const { return {{"Authorization", "Bearer " + token}}; }
};

class BackendTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::postgresql) {
            auto& cluster = testpg::PostgresCluster::shared();
            if (!cluster.running()) GTEST_SKIP() << "PostgreSQL half skipped: " << cluster.whyNot();
            dbUri_ = cluster.freshDatabase();
        }
        write(dir_.path / "social.json", kSocialConfig);
        write(dir_.path / "service-secret", std::string("  ") + kServiceSecret + "\n");
        social_ = std::make_unique<testprocess::ChildProcess>(
            testprocess::programPath("servers/social/brightstake-social"),
            std::vector<std::string>{"--port", "0", "--config", (dir_.path / "social.json").string()},
            (dir_.path / "social.log").string());
        socialPort_ = portFrom(*social_, "brightstake-social");
        write(dir_.path / "backend.json", std::string("{\"secret\":\"") + kSecret + "\",\"graph_url\":\"http://127.0.0.1:" +
                                              std::to_string(socialPort_) + "\"}");
        startBackend();
    }

    // Both servers must stop cleanly on SIGTERM (under the sanitizers, a fault on the way out
    // shows here).
    void TearDown() override {
        if (inProcess_) inProcess_->stop();
        inProcess_.reset();
        if (backend_) {
            EXPECT_EQ(backend_->stop(), 0) << backend_->log();
        }
        if (social_) {
            EXPECT_EQ(social_->stop(), 0) << social_->log();
        }
        backend_.reset();
        social_.reset();
    }

    // The options every run of the backend program shares: the same data and database.
    std::vector<std::string> storeOptions() const {
        std::vector<std::string> options{"--data-dir", (dir_.path / "data").string(), "--config",
                                         (dir_.path / "backend.json").string(), "--service-secret-file",
                                         (dir_.path / "service-secret").string()};
        if (!dbUri_.empty()) {
            options.push_back("--db");
            options.push_back(dbUri_);
        }
        return options;
    }

    // Also serves as a restart: a running backend is stopped first and must exit with 0, then the
    // new one gets the same store. The port usually changes, so a connection opened earlier can't
    // be used any more.
    void startBackend(std::vector<std::string> extra = {}) {
        if (backend_) {
            EXPECT_EQ(backend_->stop(), 0) << backend_->log();
        }
        // The old process object goes before the new one is made. Assigning alone would create the
        // second while the first still existed.
        backend_.reset();
        std::vector<std::string> args{"--port", "0"};
        const auto shared = storeOptions();
        args.insert(args.end(), shared.begin(), shared.end());
        args.insert(args.end(), extra.begin(), extra.end());
        backend_ = std::make_unique<testprocess::ChildProcess>(
            testprocess::programPath("servers/backend/brightstake-backend"), args, (dir_.path / "backend.log").string());
        port_ = portFrom(*backend_, "brightstake-backend");
    }

    // The same backend server, in this process, on a clock the test steps (`now_`), so that
    // leases and days pass without waiting.
    void startInProcess(std::vector<std::string> extra = {}) {
        if (backend_) {
            EXPECT_EQ(backend_->stop(), 0) << backend_->log();
        }
        backend_.reset();
        if (inProcess_) inProcess_->stop();
        std::vector<std::string> args{"--port", "0"};
        const auto shared = storeOptions();
        args.insert(args.end(), shared.begin(), shared.end());
        args.insert(args.end(), extra.begin(), extra.end());
        const auto parsed = backend::parseBackendSettings(args, nullptr);
        ASSERT_TRUE(parsed.settings) << parsed.error;
        inProcess_ = std::make_unique<backend::BackendServer>(
            *parsed.settings,
            [this](const std::string& line) {
                std::lock_guard lock(logMutex_);
                inProcessLog_ += line + "\n";
            },
            nullptr, [this] { return now_.load(); });
        ASSERT_EQ(inProcess_->start(), "");
        port_ = inProcess_->port();
    }

    std::string inProcessLog() {
        std::lock_guard lock(logMutex_);
        return inProcessLog_;
    }

    // Runs the backend program's operator commands (reply, feedback) on the same store.
    testprocess::RunResult backendCommand(std::vector<std::string> args) {
        const auto shared = storeOptions();
        // The store options follow the caller's arguments, so the command name stays first. The
        // separate log file keeps this output out of the running server's log.
        args.insert(args.end(), shared.begin(), shared.end());
        return testprocess::runToEnd(testprocess::programPath("servers/backend/brightstake-backend"), args,
                                     (dir_.path / "command.log").string());
    }

    // A direct connection to the same database, to look at what was stored.
    std::unique_ptr<backend::SqlDatabase> database() {
        // Each call opens a connection that the caller owns; used as database()->run(...), it
        // closes at the end of the statement.
        if (!dbUri_.empty()) return backend::openPostgres(dbUri_);
        return backend::openSqlite((dir_.path / "data" / "backend.db").string());
    }

    // Opens a new connection to the current port_ for each request, so the helpers go on working
    // after a restart.
    Reply call(http::verb method, const std::string& target, const std::string& body = {}, const Headers& headers = {}) {
        return testhttp::Connection(port_).send(method, target, body, headers);
    }
    Reply get(const std::string& target, const Headers& headers = {}) { return call(http::verb::get, target, {}, headers); }
    Reply post(const std::string& target, const std::string& body, const Headers& headers = {}) {
        return call(http::verb::post, target, body, headers);
    }
    Reply patch(const std::string& target, const std::string& body, const Headers& headers = {}) {
        return call(http::verb::patch, target, body, headers);
    }

    Player registerGuest() {
        const Reply reply = post("/usercreate", R"({"username":"Guest","appid":"5"})");
        // EXPECT and not ASSERT, because GoogleTest's fatal checks can be used only in functions
        // that return void.
        EXPECT_EQ(reply.status, 200u) << reply.body;
        const Json json = reply.json();
        Player player;
        player.id = json["payload"]["id"].get<std::int64_t>();
        player.token = json["payload"]["token"].get<std::string>();
        return player;
    }

    // An access token of the stand-in for one of its people.
    std::string socialToken(const std::string& facebookId) {
        const Reply reply = testhttp::Connection(socialPort_).send(http::verb::get, "/login?user=" + facebookId);
        EXPECT_EQ(reply.status, 200u) << reply.body;
        return reply.json()["access_token"].get<std::string>();
    }

    // A guest who then logs in with Facebook as a new social player: the account is linked.
    Player facebookPlayer(const std::string& facebookId) {
        Player player = registerGuest();
        Headers headers = player.auth();
        // Both identities go into one request: the bearer token names the guest account and the
        // social token proves who is to be linked to it.
        headers["X-Social-Token"] = socialToken(facebookId);
        const Reply reply = get("/userfblogin/5/" + facebookId, headers);
        EXPECT_EQ(reply.status, 200u) << reply.body;
        // False is the expected answer for a social id that had no account yet. Calling this twice
        // for one id in a test would therefore fail here.
        EXPECT_FALSE(reply.json()["success"].get<bool>());
        player.facebookId = facebookId;
        return player;
    }

    // Uploads a session record with these members over a plain one.
    Reply upload(const Player& player, const Json& members) {
        Json record = {{"username", "Guest" + std::to_string(player.id)}, {"email", ""}, {"balance", "1000"},
                       {"appid", "5"}, {"level", "1"}, {"platform", " "},
                       {"userid", player.facebookId.empty() ? 0 : std::stoll(player.facebookId)},
                       {"multibalance", "0"}};
        // Overwrites the defaults above and adds members they lack. For example, a balance of
        // "500" replaces "1000", and avatar_id is appended.
        for (const auto& [key, value] : members.items()) record[key] = value;
        return patch("/usersession/" + std::to_string(player.id), record.dump(), player.auth());
    }

    // A game server's call: POST /internal/WHAT with the service secret.
    Reply internal(const std::string& what, const Json& body) {
        return post("/internal/" + what, body.dump(), {{"Authorization", std::string("Bearer ") + kServiceSecret}});
    }

    // Credits tournament winnings as a game server does at the end of a visit.
    void tournamentWinnings(const Player& player, std::int64_t amount) {
        const Reply reply = internal("tournament", {{"user", std::to_string(player.id)}, {"tournament", "tournament_1"},
                                                    {"amount", amount}, {"visit", "t" + std::to_string(++visits_)}});
        EXPECT_EQ(reply.status, 200u) << reply.body;
    }

    // The messages of the backend's log, one a line (the log itself is one JSON object a line).
    // The log once it holds `needle` `times` times (its writer writes lines in batches), or as
    // it is when that takes longer than a few seconds.
    std::string backendLogWith(const std::string& needle, int times = 1) const {
        std::string log;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            log = backendLog();
            int found = 0;
            for (auto at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++found;
            if (found >= times) break;
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < deadline);
        return log;
    }

    std::string backendLog() const {
        if (!backend_) return {};
        std::string messages;
        std::istringstream in(backend_->log());
        for (std::string line; std::getline(in, line);) {
            const auto json = nlohmann::json::parse(line, nullptr, false);
            messages += (json.is_object() ? json.value("msg", line) : line) + "\n";
        }
        return messages;
    }

    testfiles::TempDir dir_{"bs-backend"};
    std::string dbUri_;
    std::unique_ptr<testprocess::ChildProcess> social_;
    std::unique_ptr<testprocess::ChildProcess> backend_;
    unsigned short socialPort_ = 0;
    unsigned short port_ = 0;
    int visits_ = 0;
    std::atomic<std::int64_t> now_{1'800'000'000};  // the in-process server's clock
    std::unique_ptr<backend::BackendServer> inProcess_;
    std::mutex logMutex_;
    std::string inProcessLog_;

private:
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // child process is started to read it.
    static void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

    // The first line a server prints must begin with its port number. An empty line is taken as a
    // failed start, and the exception carries the child's log so that the cause shows in the test
    // report.
    static unsigned short portFrom(testprocess::ChildProcess& child, const char* name) {
        const std::string line = child.readLine();
        if (line.empty()) throw std::runtime_error(std::string(name) + " did not start: " + child.log());
        return static_cast<unsigned short>(std::stoi(line));
    }
};

// A macro because GoogleTest needs the suite's name as a token. Engine and engineName are looked
// up where it is used, so that has to be inside this namespace.
#define BACKEND_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Engine::sqlite, Engine::postgresql), engineName)

}  // namespace bs::testbackend

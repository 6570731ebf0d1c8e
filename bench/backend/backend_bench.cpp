// Requests per second of the real backend over loopback HTTP with 100,000 accounts, on
// SQLite and on PostgreSQL: the session upload (a write of the whole record), the weekly
// board (the top rows and the caller's rank) and a seat's visit as a game server makes it
// (hold, checkpoint, release: three ledger writes).
#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>

#include "backend/child_process.h"
#include "backend/http_client.h"
#include "backend/postgres_cluster.h"
#include "session_token.h"
#include "weekly_period.h"

namespace {

using namespace bs;
namespace http = testhttp::http;

constexpr std::int64_t kAccounts = 100000;
constexpr const char* kSecret = "bench-secret-0123456789abcdef";
constexpr const char* kServiceSecret = "bench-service-secret-0123456789";

enum class Engine { sqlite, postgresql };

// A session record of the size the game uploads (statistics and achievement texts included).
std::string sessionBody(std::int64_t balance) {
    testhttp::Json record = {{"username", "Player"}, {"email", ""}, {"balance", std::to_string(balance)},
                             {"appid", "5"}, {"gameplayedOffline", "120"}, {"gameplayedonline", "40"},
                             {"gameplayedpractice", ""}, {"level", "23"}, {"platform", " "}, {"userid", 0},
                             {"multibalance", "1500"}};
    record["_rewardprevious"] = R"({"targets":[10,50,100,500,1000,5000,10000,50000,100000,500000,1000000]})";
    record["_rewardsatus"] = R"({"status":[true,true,false,false,false,false,false,false,false,false,false]})";
    record["_rewarddata"] = R"({"counters":[120,40,3,18,9,0,2,250000,14,1,7]})";
    record["userstats"] = R"({"TRoundNo":1240,"TBetAmt":2500000,"TwinAmt":2380000,"Winrate":48,"RewardNo":7,"bets":{"passline":900,"field":310,"hard8":42}})";
    for (const char* key : {"levelprogress", "login_count", "avatar_id", "_dailybettask1", "_dailywintask1", "_language",
                            "_activetask1", "_activetask2", "_activetask3", "_activetask4", "_previoustask4number",
                            "_dailytaskreward1", "_dailytaskreward2", "_dailytaskreward3", "_dailytaskreward4"}) {
        record[key] = "3";
    }
    for (const char* key : {"_dailyroundtask2", "_dailybetspottask3", "_dailybetunlocktask4", "_task1completed",
                            "_task2completed", "_task3completed", "_task4completed", "_collectedtask1",
                            "_collectedtask2", "_collectedtask3", "_collectedtask4", "_previoustask4complete"}) {
        record[key] = "False";
    }
    return record.dump();
}

// One backend process over a database seeded with kAccounts accounts of this week.
class Deployment {
public:
    explicit Deployment(Engine engine) {
        std::string db;
        if (engine == Engine::postgresql) {
            auto& cluster = testpg::PostgresCluster::shared();
            if (!cluster.running()) {
                whyNot_ = "PostgreSQL could not be started: " + cluster.whyNot();
                return;
            }
            db = cluster.freshDatabase();
        }
        std::ofstream(dir_.path / "backend.json") << "{\"secret\":\"" << kSecret << "\"}";
        std::ofstream(dir_.path / "service-secret") << kServiceSecret << "\n";
        std::vector<std::string> args{"--port", "0", "--data-dir", (dir_.path / "data").string(), "--config",
                                      (dir_.path / "backend.json").string(), "--workers", "8", "--io-threads", "2",
                                      "--service-secret-file", (dir_.path / "service-secret").string()};
        if (!db.empty()) {
            args.push_back("--db");
            args.push_back(db);
        }
        const auto program = testprocess::programPath("servers/backend/brightstake-backend");
        // The first start makes the schema; the accounts go in directly, then it serves.
        start(program, args);
        if (!ready()) return;
        try {
            seed(db.empty() ? backend::openSqlite((dir_.path / "data" / "backend.db").string()) : backend::openPostgres(db));
        } catch (const std::exception& error) {
            whyNot_ = std::string("seeding the accounts failed: ") + error.what();
        }
    }

    bool ready() const { return whyNot_.empty(); }
    const std::string& whyNot() const { return whyNot_; }
    unsigned short port() const { return port_; }

private:
    void start(const std::string& program, const std::vector<std::string>& args) {
        server_ = std::make_unique<testprocess::ChildProcess>(program, args, (dir_.path / "backend.log").string());
        const std::string line = server_->readLine();
        if (line.empty()) {
            whyNot_ = "the backend did not start: " + server_->log();
            return;
        }
        port_ = static_cast<unsigned short>(std::stoi(line));
    }

    void seed(std::unique_ptr<backend::SqlDatabase> db) {
        const auto now = static_cast<std::int64_t>(std::time(nullptr));
        const std::int64_t period = backend::weekStart(now, 0);
        const std::string record = sessionBody(0);
        const bool pg = db->engine() == backend::SqlEngine::postgresql;
        // One statement makes every row; the balances are spread by a multiplicative hash.
        const std::string series = pg ? "SELECT g AS n FROM generate_series(1::bigint, $1::bigint) AS g"
                                      : "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < $1) SELECT n FROM s";
        db->run("BEGIN");
        db->run("INSERT INTO accounts (appid, username, balance, multibalance, period, record, created_at, "
                "current_login_at, last_login_at) SELECT '5', 'Player', (n * 7919) % 1000003, (n * 104729) % 50000, $2, $3, $4, $4, $4 FROM (" +
                    series + ") AS seq",
                {kAccounts, period, record, now});
        db->run("COMMIT");
        if (pg) db->script("VACUUM ANALYZE accounts");
    }

    testfiles::TempDir dir_{"bs-bench"};
    std::unique_ptr<testprocess::ChildProcess> server_;
    unsigned short port_ = 0;
    std::string whyNot_;
};

Deployment& deployment(Engine engine) {
    static Deployment sqlite(Engine::sqlite);
    if (engine == Engine::sqlite) return sqlite;
    static Deployment postgres(Engine::postgresql);
    return postgres;
}

void BM_SessionUpload(benchmark::State& state, Engine engine) {
    Deployment& d = deployment(engine);
    if (!d.ready()) {
        state.SkipWithError(d.whyNot().c_str());
        return;
    }
    testhttp::Connection connection(d.port());
    std::mt19937_64 random(static_cast<unsigned>(state.thread_index()) + 1);
    std::uniform_int_distribution<std::int64_t> pick(1, kAccounts);
    const auto issued = static_cast<std::int64_t>(std::time(nullptr));
    for (auto _ : state) {
        const std::int64_t id = pick(random);
        const testhttp::Headers auth{{"Authorization", "Bearer " + backend::issueSessionToken(kSecret, id, issued)}};
        const auto reply = connection.send(http::verb::patch, "/usersession/" + std::to_string(id),
                                           sessionBody(static_cast<std::int64_t>(random() % 1000000)), auth);
        if (reply.status != 200) {
            state.SkipWithError(("upload answered " + std::to_string(reply.status) + ": " + reply.body).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_WeeklyBoard(benchmark::State& state, Engine engine) {
    Deployment& d = deployment(engine);
    if (!d.ready()) {
        state.SkipWithError(d.whyNot().c_str());
        return;
    }
    testhttp::Connection connection(d.port());
    std::mt19937_64 random(static_cast<unsigned>(state.thread_index()) + 7);
    std::uniform_int_distribution<std::int64_t> pick(1, kAccounts);
    for (auto _ : state) {
        const auto reply = connection.send(http::verb::get, "/userleaderboard/5/" + std::to_string(pick(random)));
        if (reply.status != 200 || reply.body.size() < 1000) {
            state.SkipWithError(("board answered " + std::to_string(reply.status)).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// One seat's visit: the game server holds the account's chips, checkpoints a round's result and
// writes the seat's money back. Each thread seats its own accounts (ids equal to its index
// modulo 8), so that no two visits of one account overlap. Items are ledger writes.
void BM_Visit(benchmark::State& state, Engine engine) {
    Deployment& d = deployment(engine);
    if (!d.ready()) {
        state.SkipWithError(d.whyNot().c_str());
        return;
    }
    testhttp::Connection connection(d.port());
    const testhttp::Headers service{{"Authorization", std::string("Bearer ") + kServiceSecret}};
    std::mt19937_64 random(static_cast<unsigned>(state.thread_index()) + 11);
    std::uniform_int_distribution<std::int64_t> pick(0, kAccounts / 8 - 1);
    const auto issued = static_cast<std::int64_t>(std::time(nullptr));
    // The benchmark runs this function several times: the visit ids go on across the runs.
    static std::atomic<std::int64_t> visits{0};
    const std::string run = std::to_string(issued);
    const auto call = [&](const char* what, const testhttp::Json& body) {
        const auto reply = connection.send(http::verb::post, std::string("/internal/") + what, body.dump(), service);
        if (reply.status != 200) {
            state.SkipWithError((std::string(what) + " answered " + std::to_string(reply.status) + ": " + reply.body).c_str());
            return false;
        }
        return true;
    };
    for (auto _ : state) {
        const std::int64_t id = pick(random) * 8 + state.thread_index() % 8 + 1;
        const std::string visit = "bench-" + run + "-" + std::to_string(++visits);
        if (!call("hold", {{"user", std::to_string(id)}, {"token", backend::issueSessionToken(kSecret, id, issued)},
                           {"visit", visit}, {"table", "room_1"}, {"node", "bench"}}) ||
            !call("checkpoint", {{"visit", visit}, {"money", 1000}, {"round", 1}}) ||
            !call("release", {{"visit", visit}, {"money", 1000}, {"reason", "leave"}})) {
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 3);
}

BENCHMARK_CAPTURE(BM_Visit, sqlite, Engine::sqlite)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_Visit, postgresql, Engine::postgresql)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_SessionUpload, sqlite, Engine::sqlite)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_WeeklyBoard, sqlite, Engine::sqlite)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_SessionUpload, postgresql, Engine::postgresql)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_WeeklyBoard, postgresql, Engine::postgresql)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3);

}  // namespace

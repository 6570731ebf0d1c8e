// A backend (or a peer of the same function) over a database seeded with many accounts of this
// week, on SQLite or PostgreSQL, as the backend benchmarks use it.
#pragma once

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/child_process.h"
#include "backend/http_client.h"
#include "backend/postgres_cluster.h"
#include "sql_database.h"
#include "weekly_period.h"

namespace bs::bench {

// Builds a server under test in a single constructor call: it writes the configuration into a
// temporary folder, starts the backend so that the tables exist, then inserts the rows over a
// second database connection of its own. With a peer given, the backend is stopped after that and
// the peer is started on the same database. A failure found on the way is kept as text, and a
// caller has to check for it before using the port. The secrets and the record builder are shared
// with the benchmarks, so that their requests match what the server was set up with.
constexpr std::int64_t kAccounts = 100000;
// Goes to the backend in its configuration file and to a peer as an argument; the benchmarks sign
// their session tokens with the same value, so the two sides must agree.
constexpr const char* kSecret = "bench-secret-0123456789abcdef";
constexpr const char* kServiceSecret = "bench-service-secret-0123456789";

enum class Engine { sqlite, postgresql };

// A session record of the size the game uploads (statistics and achievement texts included).
std::string sessionBody(std::int64_t balance) {
    testhttp::Json record = {{"username", "Player"}, {"email", ""}, {"balance", std::to_string(balance)},
                             {"appid", "5"}, {"gameplayedOffline", "120"}, {"gameplayedonline", "40"},
                             {"gameplayedpractice", ""}, {"level", "23"}, {"platform", " "}, {"userid", 0},
                             {"multibalance", "1500"}};
    // These four values are strings that hold JSON, not nested objects: dump() escapes their inner
    // quotes, so the body carries text inside text.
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

// One backend process over a database seeded with kAccounts accounts of this week; with a
// peer, the backend only makes the schema and the peer serves the seeded database.
class Deployment {
public:
    // A non-empty `peer` is a command line: the program first, then its own leading arguments. A
    // failure to start or seed ends the construction early with whyNot_ set.
    explicit Deployment(Engine engine, const std::vector<std::string>& peer = {}) {
        std::string db;
        if (engine == Engine::postgresql) {
            auto& cluster = testpg::PostgresCluster::shared();
            if (!cluster.running()) {
                whyNot_ = "PostgreSQL could not be started: " + cluster.whyNot();
                return;
            }
            // Stays empty for SQLite; the later tests of db.empty() choose the engine by that.
            db = cluster.freshDatabase();
        }
        // Each temporary stream closes at the end of its statement, so both files are complete
        // before the process that reads them starts.
        std::ofstream(dir_.path / "backend.json") << "{\"secret\":\"" << kSecret << "\"}";
        std::ofstream(dir_.path / "service-secret") << kServiceSecret << "\n";
        // Port 0 lets the system choose a free port; start() learns the number from the line the
        // process prints.
        std::vector<std::string> args{"--port", "0", "--data-dir", (dir_.path / "data").string(), "--config",
                                      (dir_.path / "backend.json").string(), "--service-secret-file",
                                      (dir_.path / "service-secret").string()};
        if (const std::string lanes = workers(); !lanes.empty()) {
            args.insert(args.end(), {"--workers", lanes, "--io-threads", lanes});
        }
        if (!db.empty()) {
            args.push_back("--db");
            args.push_back(db);
        }
        const auto program = testprocess::programPath("servers/backend/brightstake-backend");
        // The first start makes the schema; the accounts go in directly, then it serves.
        start(program, args);
        if (!ready()) return;
        try {
            // The connection is handed over to seed() and closed once it is done, so it is gone
            // before a peer opens the database.
            seed(db.empty() ? backend::openSqlite((dir_.path / "data" / "backend.db").string()) : backend::openPostgres(db));
        } catch (const std::exception& error) {
            whyNot_ = std::string("seeding the accounts failed: ") + error.what();
        }
        if (peer.empty() || !ready()) return;
        // start() creates the new process before the assignment to server_ drops the old one, so
        // without this stop both would run on one database for a while.
        server_->stop();
        // With {"node", "peer.js"} the command becomes: node peer.js --port 0 --secret ... --db
        // ..., where the last value is the SQLite file or the PostgreSQL database.
        std::vector<std::string> peerArgs(peer.begin() + 1, peer.end());
        for (const std::string& a : {std::string("--port"), std::string("0"), std::string("--secret"), std::string(kSecret),
                                     std::string("--db")}) {
            peerArgs.push_back(a);
        }
        peerArgs.push_back(db.empty() ? (dir_.path / "data" / "backend.db").string() : db);
        start(peer.front(), peerArgs);
    }

    // The process now serving, thus the peer's once it has replaced the backend; 0 if none was
    // started.
    pid_t pid() const { return server_ ? server_->pid() : 0; }

    bool ready() const { return whyNot_.empty(); }
    const std::string& whyNot() const { return whyNot_; }
    unsigned short port() const { return port_; }

private:
    // The backend's lanes (threads, each with its database connection): BS_BENCH_BACKEND_WORKERS
    // sets both --workers and --io-threads; unset, the backend's own default for its store.
    static std::string workers() {
        const char* text = std::getenv("BS_BENCH_BACKEND_WORKERS");
        return text != nullptr ? std::string(text) : std::string();
    }

    void start(const std::string& program, const std::vector<std::string>& args) {
        server_ = std::make_unique<testprocess::ChildProcess>(program, args, (dir_.path / "backend.log").string());
        // The first line of output is the sign that the process is up and carries its port. An
        // empty line counts as a failed start, and the log then goes into the reason.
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
        // Only the row source differs between the engines: both yield n from 1 to $1, and the
        // INSERT around it is shared.
        const bool pg = db->engine() == backend::SqlEngine::postgresql;
        // One statement makes every row; the balances are spread by a multiplicative hash.
        const std::string series = pg ? "SELECT g AS n FROM generate_series(1::bigint, $1::bigint) AS g"
                                      : "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < $1) SELECT n FROM s";
        db->run("BEGIN");
        // Balances wrap at 1000003: n = 126 gives 997794, n = 127 gives 1005713 - 1000003 = 5710.
        // No two of the 100,000 are equal, while multibalance repeats after 50,000 rows. $1 is
        // bound inside the series, and $4 fills all three times.
        db->run("INSERT INTO accounts (appid, username, balance, multibalance, period, record, created_at, "
                "current_login_at, last_login_at) SELECT '5', 'Player', (n * 7919) % 1000003, (n * 104729) % 50000, $2, $3, $4, $4, $4 FROM (" +
                    series + ") AS seq",
                {kAccounts, period, record, now});
        db->run("COMMIT");
        // PostgreSQL refuses VACUUM inside a transaction, hence after the COMMIT. It also gives
        // the planner statistics on the new rows.
        if (pg) db->script("VACUUM ANALYZE accounts");
    }

    // Declared before server_ and so destroyed after it: the folder outlives the object that runs
    // the process in it.
    testfiles::TempDir dir_{"bs-bench"};
    std::unique_ptr<testprocess::ChildProcess> server_;
    unsigned short port_ = 0;
    std::string whyNot_;
};

}  // namespace bs::bench

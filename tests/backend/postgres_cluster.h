// A PostgreSQL server of the tests' own: a fresh cluster in a temporary folder, reached over
// a Unix socket in that folder (no TCP port to collide on), one database per test, stopped
// when the test program ends. The server refuses to run as root, so under root it runs as
// the "postgres" user.
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "backend/child_process.h"
#include "sql_database.h"

namespace bs::testpg {

// Starts a throwaway database server the first time a test asks for it and then hands out empty
// databases on it. Startup is a chain: find the programs, make a folder, create the cluster, start
// the server. A step that fails stores a reason and returns instead of throwing, so callers must
// check that the server is running before they ask for a database. At program end the server is
// stopped first and its folder deleted after.
inline constexpr const char* kServerBin = "/usr/lib/postgresql/15/bin";

class PostgresCluster {
public:
    static PostgresCluster& shared() {
        // A function-local static is built once even if threads race to it, and destroyed at
        // normal exit.
        static PostgresCluster cluster;
        return cluster;
    }

    bool running() const { return running_; }
    const std::string& whyNot() const { return whyNot_; }

    // A new empty database; its connection address.
    std::string freshDatabase() {
        // The process id and the counter keep names apart. The name holds just letters, digits and
        // underscores, so it can be joined into the SQL unquoted.
        const std::string name = "bs_test_" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
        auto admin = backend::openPostgres(uri("postgres"));
        admin->script("CREATE DATABASE " + name);
        return uri(name);
    }

    std::string uri(const std::string& database) const {
        // The host is left empty in the address and given as a parameter, since a host that starts
        // with a slash means a socket folder.
        return "postgresql:///" + database + "?host=" + dir_.string() + "&user=postgres";
    }

    ~PostgresCluster() {
        // An immediate stop skips the final checkpoint, as the data is deleted next; -w waits, so
        // the folder is not removed under a live server.
        if (running_) run({"pg_ctl", "-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"});
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

private:
    PostgresCluster() {
        if (!std::filesystem::exists(std::string(kServerBin) + "/initdb")) {
            whyNot_ = std::string("PostgreSQL server programs not found in ") + kServerBin;
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "bs-pg-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            whyNot_ = "cannot make a temporary folder";
            return;
        }
        dir_ = pattern;
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("postgres");
            if (user == nullptr) {
                whyNot_ = "running as root and there is no \"postgres\" user to run the server as";
                return;
            }
            uid_ = user->pw_uid;
            gid_ = user->pw_gid;
            // mkdtemp makes a folder that its owner alone can enter, so the postgres user must own
            // it before initdb runs.
            if (::chown(dir_.c_str(), uid_, gid_) != 0) {
                whyNot_ = "cannot hand the temporary folder to the postgres user";
                return;
            }
        }
        const std::string data = (dir_ / "data").string();
        if (run({"initdb", "-D", data, "-U", "postgres", "--auth=trust", "-E", "UTF8", "--no-sync"}) != 0) {
            whyNot_ = "initdb failed (see " + (dir_ / "pg.log").string() + ")";
            return;
        }
        const std::string options = "-c listen_addresses='' -k " + dir_.string() + " -c fsync=off -c max_connections=200";
        if (run({"pg_ctl", "-D", data, "-l", (dir_ / "server.log").string(), "-o", options, "-w", "start"}) != 0) {
            whyNot_ = "pg_ctl start failed (see " + (dir_ / "server.log").string() + ")";
            return;
        }
        running_ = true;
    }

    int run(std::vector<std::string> args) {
        const std::string program = std::string(kServerBin) + "/" + args[0];
        args.erase(args.begin());
        const std::string log = (dir_ / "pg.log").string();
        if (::geteuid() == 0) {
            // The "--" ends setpriv's own options; what follows belongs to the program.
            std::vector<std::string> wrapped{"--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                                             "--clear-groups", "--", program};
            wrapped.insert(wrapped.end(), args.begin(), args.end());
            return testprocess::runLogged("/usr/bin/setpriv", wrapped, log);
        }
        return testprocess::runLogged(program, args, log);
    }

    std::filesystem::path dir_;
    bool running_ = false;
    std::string whyNot_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::atomic<int> databases_{0};
};

}  // namespace bs::testpg

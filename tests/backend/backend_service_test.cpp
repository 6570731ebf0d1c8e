// The backend as an operator runs it: several instances on one shared secret, liveness and
// readiness, and a metrics page a Prometheus parser reads.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/backend_fixture.h"
#include "support/prometheus_check.h"

namespace bs::testbackend {
namespace {

using Service = BackendTest;

// Two processes run at once, the fixture's backend and a second one started by hand, and a token
// has to cross from one to the other.
TEST_P(Service, InstancesOnOneSecretFileTakeEachOthersTokensAndNeedIt) {
    const auto secretFile = (dir_.path / "shared-secret").string();
    std::ofstream(secretFile) << "shared-secret-of-every-instance-42\n";
    const std::vector<std::string> several{"--instances", "2", "--secret-file", secretFile};
    startBackend(several);

    // Port 0 lets the system pick a free port, so the two instances cannot collide; the child then
    // prints the port it got as its first line.
    std::vector<std::string> args{"--port", "0"};
    const auto store = storeOptions();
    args.insert(args.end(), store.begin(), store.end());
    args.insert(args.end(), several.begin(), several.end());
    testprocess::ChildProcess other(testprocess::programPath("servers/backend/brightstake-backend"), args,
                                    (dir_.path / "other.log").string());
    // An empty line means the child ended or stayed silent for the default 20 seconds. The
    // assertion has to come before std::stoi, which throws on empty text.
    const std::string line = other.readLine();
    ASSERT_FALSE(line.empty()) << other.log();
    const auto otherPort = static_cast<unsigned short>(std::stoi(line));

    // A token one instance issued is good on the other.
    const Player ann = registerGuest();
    const Reply there = testhttp::Connection(otherPort).send(
        http::verb::get, "/feedbackhistory/5/" + std::to_string(ann.id), {}, ann.auth());
    EXPECT_EQ(there.status, 200u) << there.body;
    // stop() sends SIGTERM, so 0 means the program handled the signal and exited by itself; death
    // by the signal would read as 128 + 15 = 143.
    EXPECT_EQ(other.stop(), 0) << other.log();

    // Without a shared secret, several instances do not start at all.
    testfiles::TempDir bare("bs-backend-bare");
    // runToEnd reads until the child closes its output and has no time limit, so an instance that
    // did start serving would hang here instead of failing an expectation.
    const auto refused = testprocess::runToEnd(
        testprocess::programPath("servers/backend/brightstake-backend"),
        {"--port", "0", "--data-dir", (bare.path / "data").string(), "--instances", "2"}, (bare.path / "log").string());
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(testfiles::readFile(bare.path / "log").find("one shared secret"), std::string::npos);
}

TEST_P(Service, AnswersLivenessReadinessAndMetricsThatParse) {
    EXPECT_EQ(get("/health/live").status, 200u);
    const Reply ready = get("/health/ready");
    EXPECT_EQ(ready.status, 200u) << ready.body;
    EXPECT_TRUE(ready.json()["payload"]["ready"].get<bool>());
    EXPECT_EQ(post("/health/ready", "{}").status, 405u);
    registerGuest();
    const Reply metrics = get("/metrics");
    ASSERT_EQ(metrics.status, 200u);
    // The result is a text of problems, compared with an empty string so that a failure prints
    // what was wrong with the page.
    EXPECT_EQ(testfiles::prometheusProblems(metrics.body, {"brightstake_backend_requests",
                                                           "brightstake_backend_request_seconds",
                                                           "brightstake_backend_accounts", "process_cpu_seconds",
                                                           "process_resident_memory_bytes", "process_start_time_seconds",
                                                           "process_open_fds"}),
              "");
}

BACKEND_ENGINES(Service);

}  // namespace
}  // namespace bs::testbackend

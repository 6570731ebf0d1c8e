// The backend beside a Node.js server of the same function (bench/peers/backend_peer.js), in
// one run, on SQLite and on PostgreSQL: the session upload and the weekly board over databases
// seeded alike with 100,000 accounts. What counts is requests per core: the requests answered in
// the measured window over the CPU seconds (user + system, /proc/PID/stat) the server process
// spent. The database server's own time (PostgreSQL) is the same work for both and not counted.
//
// The clients are 8 keep-alive connections on their own threads; BS_BENCH_SERVER_CPUS and
// BS_BENCH_CLIENT_CPUS ("0-6" and the like) pin the two apart, by default the first half of the
// cores and the rest. BS_BENCH_SECONDS sets the window (5).
#include <benchmark/benchmark.h>

#include <sched.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "backend_deployment.h"
#include "common/side_by_side.h"
#include "session_token.h"

namespace {

using namespace bs;
using bench::Deployment;
using bench::Engine;
namespace http = testhttp::http;

using bench::cpuList;
using bench::cpuSeconds;

enum class Route { upload, board };

struct Measured {
    double perCore = 0;
    double perSecond = 0;
    std::string error;
};

Measured measure(Deployment& d, Route route) {
    Measured result;
    if (!d.ready()) {
        result.error = d.whyNot();
        return result;
    }
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const auto serverCpus = cpuList("BS_BENCH_SERVER_CPUS", 0, std::max(1, cores / 2));
    const auto clientCpus = cpuList("BS_BENCH_CLIENT_CPUS", std::max(1, cores / 2), std::max(2, cores));
    const char* seconds = std::getenv("BS_BENCH_SECONDS");
    const int window = seconds != nullptr ? std::max(1, std::atoi(seconds)) : 5;
    // The threads of a running process are pinned one by one: its children's tasks.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(d.pid()) + "/task")) {
        bench::pinTo(serverCpus, static_cast<pid_t>(std::stoi(entry.path().filename().string())));
    }

    std::atomic<bool> counting{false}, going{true};
    std::atomic<std::int64_t> answered{0};
    std::atomic<int> failures{0};
    std::string failure;
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t) {
        clients.emplace_back([&, t] {
            bench::pinTo({clientCpus[static_cast<std::size_t>(t) % clientCpus.size()]});
            testhttp::Connection connection(d.port());
            std::mt19937_64 random(static_cast<unsigned>(t) + 1);
            std::uniform_int_distribution<std::int64_t> pick(1, bench::kAccounts);
            const auto issued = static_cast<std::int64_t>(std::time(nullptr));
            while (going.load()) {
                const std::int64_t id = pick(random);
                testhttp::Reply reply;
                if (route == Route::upload) {
                    const testhttp::Headers auth{
                        {"Authorization", "Bearer " + backend::issueSessionToken(bench::kSecret, id, issued)}};
                    reply = connection.send(http::verb::patch, "/usersession/" + std::to_string(id),
                                            bench::sessionBody(static_cast<std::int64_t>(random() % 1000000)), auth);
                } else {
                    reply = connection.send(http::verb::get, "/userleaderboard/5/" + std::to_string(id));
                }
                if (reply.status != 200 || (route == Route::board && reply.body.size() < 1000)) {
                    if (failures.fetch_add(1) == 0) failure = "answered " + std::to_string(reply.status) + ": " + reply.body.substr(0, 200);
                    return;
                }
                if (counting.load(std::memory_order_relaxed)) answered.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // warm up
    const double before = cpuSeconds(d.pid());
    const auto started = std::chrono::steady_clock::now();
    counting = true;
    std::this_thread::sleep_for(std::chrono::seconds(window));
    counting = false;
    const double cpu = cpuSeconds(d.pid()) - before;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    going = false;
    for (auto& c : clients) c.join();
    if (failures.load() > 0) {
        result.error = failure;
        return result;
    }
    result.perCore = cpu > 0 ? static_cast<double>(answered.load()) / cpu : 0;
    result.perSecond = static_cast<double>(answered.load()) / elapsed;
    return result;
}

std::vector<std::string> nodePeer() {
    return {BS_NODE, BS_PEERS_DIR "/backend_peer.js"};
}

void BM_BackendSideBySide(benchmark::State& state, Engine engine, Route route) {
    Measured ours, peer;
    for (auto _ : state) {
        {
            Deployment node(engine, nodePeer());
            peer = measure(node, route);
        }
        {
            Deployment backend(engine);
            ours = measure(backend, route);
        }
    }
    if (!ours.error.empty() || !peer.error.empty()) {
        state.SkipWithError((ours.error.empty() ? "node peer: " + peer.error : ours.error).c_str());
        return;
    }
    state.counters["ours_per_core"] = ours.perCore;
    state.counters["peer_per_core"] = peer.perCore;
    state.counters["ratio_per_core"] = ours.perCore / peer.perCore;
    state.counters["ours_per_s"] = ours.perSecond;
    state.counters["peer_per_s"] = peer.perSecond;
}

BENCHMARK_CAPTURE(BM_BackendSideBySide, upload_sqlite, Engine::sqlite, Route::upload)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BackendSideBySide, board_sqlite, Engine::sqlite, Route::board)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BackendSideBySide, upload_postgresql, Engine::postgresql, Route::upload)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BackendSideBySide, board_postgresql, Engine::postgresql, Route::board)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

// Requests per second of the real backend over loopback HTTP with 100,000 accounts, on
// SQLite and on PostgreSQL: the session upload (a write of the whole record), the weekly
// board (the top rows and the caller's rank) and a seat's visit as a game server makes it
// (hold, checkpoint, release: three ledger writes).
#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <random>

#include "backend/http_client.h"
#include "backend_deployment.h"
#include "session_token.h"

namespace {

using namespace bs;
namespace http = testhttp::http;

using bench::Deployment;
using bench::Engine;
using bench::kAccounts;
using bench::kSecret;
using bench::kServiceSecret;
using bench::sessionBody;

Deployment& deployment(Engine engine) {
    // Initialising a local static is thread-safe: when eight threads arrive together, one seeds
    // and the others wait. A call for either engine passes this line, while PostgreSQL is started
    // only when asked for.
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
    // Seeding by thread index gives each thread its own repeatable sequence of ids and balances.
    std::mt19937_64 random(static_cast<unsigned>(state.thread_index()) + 1);
    std::uniform_int_distribution<std::int64_t> pick(1, kAccounts);
    const auto issued = static_cast<std::int64_t>(std::time(nullptr));
    for (auto _ : state) {
        const std::int64_t id = pick(random);
        // The token names the same id as the path below. Making it and the body falls inside the
        // timed loop, so both are part of the measured cost.
        const testhttp::Headers auth{{"Authorization", "Bearer " + backend::issueSessionToken(kSecret, id, issued)}};
        const auto reply = connection.send(http::verb::patch, "/usersession/" + std::to_string(id),
                                           sessionBody(static_cast<std::int64_t>(random() % 1000000)), auth);
        // SkipWithError does not leave the loop by itself, hence the break.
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
        // A short body counts as a failure too, so a board that comes back nearly empty is not
        // timed as a good answer.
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
            !call("checkpoint", {{"visit", visit}, {"money", 1000}, {"round", 1}, {"node", "bench"}}) ||
            !call("release", {{"visit", visit}, {"money", 1000}, {"reason", "leave"}, {"node", "bench"}})) {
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

// What a table's thread waits for each write to the nodes' shared store (a checkpoint at a
// result, a relayed message): a round trip to Redis when it writes itself, a push when the
// store's writer thread sends it. A real redis-server on loopback.
#include <benchmark/benchmark.h>

#include <string>

#include "cluster_store.h"
#include "support/redis_server.h"

namespace bs::game {
namespace {

// About the size of a four-seat table's checkpoint.
const std::string kCheckpoint(900, 'x');

testfiles::RedisServer& redis() {
    static testfiles::RedisServer server;
    return server;
}

RedisAddress address() { return RedisAddress{"127.0.0.1", redis().port()}; }

void BM_CheckpointWrittenOnTheTablesThread(benchmark::State& state) {
    if (!redis().started()) return state.SkipWithError("redis-server did not start");
    RedisStore store(address(), std::chrono::milliseconds(250));
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.set("brightstake:checkpoint:room:Bench", kCheckpoint));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckpointWrittenOnTheTablesThread);

void BM_CheckpointQueuedForTheWriterThread(benchmark::State& state) {
    if (!redis().started()) return state.SkipWithError("redis-server did not start");
    RedisQueue queue(address(), std::chrono::milliseconds(250));
    for (auto _ : state) {
        queue.push({"SET", "brightstake:checkpoint:room:Bench", kCheckpoint});
    }
    state.SetItemsProcessed(state.iterations());
    // (Untimed: the writer thread sends what is left before the next run.)
    if (!queue.flush(std::chrono::seconds(30))) state.SkipWithError("the writer thread fell behind for 30 s");
}
BENCHMARK(BM_CheckpointQueuedForTheWriterThread);

// How fast the writer thread gets them to Redis: 64 tables' checkpoints pushed, then waited for.
void BM_CheckpointsSentByTheWriterThread(benchmark::State& state) {
    if (!redis().started()) return state.SkipWithError("redis-server did not start");
    RedisQueue queue(address(), std::chrono::milliseconds(250));
    for (auto _ : state) {
        for (int table = 0; table < 64; ++table) {
            queue.push({"SET", "brightstake:checkpoint:room:Bench" + std::to_string(table), kCheckpoint});
        }
        queue.flush(std::chrono::seconds(30));
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_CheckpointsSentByTheWriterThread);

// The same, each written only while the node holds the table's lease, as the nodes write them.
void BM_CheckpointsSentWhileTheLeaseIsHeld(benchmark::State& state) {
    if (!redis().started()) return state.SkipWithError("redis-server did not start");
    RedisStore store(address(), std::chrono::milliseconds(250));
    for (int table = 0; table < 64; ++table) {
        store.set("brightstake:owner:room:Bench" + std::to_string(table), "bench/0");
    }
    RedisQueue queue(address(), std::chrono::milliseconds(250));
    for (auto _ : state) {
        for (int table = 0; table < 64; ++table) {
            const std::string name = "room:Bench" + std::to_string(table);
            queue.push(RedisStore::setWhileHeldCommand("brightstake:owner:" + name, "bench/0",
                                                       "brightstake:checkpoint:" + name, kCheckpoint));
        }
        queue.flush(std::chrono::seconds(30));
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_CheckpointsSentWhileTheLeaseIsHeld);

}  // namespace
}  // namespace bs::game

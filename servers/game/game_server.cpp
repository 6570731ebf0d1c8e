// Threads, accepting and stopping.
#include "game_server.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <csignal>
#include <unistd.h>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <future>
#include <iostream>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "common/guarded_run.h"
#include "common/json_log.h"
#include "bank.h"
#include "cluster_node.h"
#include "cluster_relay.h"
#include "connection.h"
#include "lobby.h"
#include "round_record.h"

namespace bs::game {

void logToStderr(const std::string& line) { servers::writeLog(servers::LogLevel::Info, line); }

struct GameServer::Runtime {
    using Work = asio::executor_work_guard<asio::io_context::executor_type>;

    explicit Runtime(int threads) {
        for (int i = 0; i < threads; ++i) {
            // The hint of 1 tells asio that a single thread runs this context. The work guard
            // keeps run() from returning while there is nothing to do.
            contexts.push_back(std::make_unique<asio::io_context>(1));
            work.emplace_back(contexts.back()->get_executor());
        }
    }

    // Hands out the contexts in turn: with three of them 0, 1, 2, 0 and so on. Relaxed order is
    // enough, as callers only need different numbers.
    asio::any_io_executor pick() {
        const auto at = next.fetch_add(1, std::memory_order_relaxed) % contexts.size();
        return contexts[at]->get_executor();
    }

    void accept() {
        acceptor->async_accept(pick(), [this](boost::system::error_code ec, asio::ip::tcp::socket socket) {
            if (ec == asio::error::operation_aborted || stopping) return;
            if (ec) {
                // Out of descriptors and the like: say so, then wait a moment instead of spinning.
                shared->log("accept failed: " + ec.message());
                retry->expires_after(std::chrono::milliseconds(100));
                retry->async_wait([this](boost::system::error_code e) {
                    if (!e) accept();
                });
                return;
            }
            socket.set_option(asio::ip::tcp::no_delay(true), ec);
            std::make_shared<Connection>(std::move(socket), *shared)->start();
            accept();
        });
    }

    // Stores weak pointers only, so being listed keeps no connection alive. The lock is shared
    // with stop(), which walks the list from another thread.
    void remember(const std::shared_ptr<Connection>& connection) {
        std::lock_guard lock(connectionsMutex);
        // Forget connections that have gone, so the list stays as long as the open ones.
        connections.remove_if([](const std::weak_ptr<Connection>& c) { return c.expired(); });
        connections.push_back(connection);
    }

    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<Work> work;
    std::atomic<std::size_t> next{0};
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
    std::unique_ptr<asio::steady_timer> retry;
    std::unique_ptr<Bank> bank;  // before the lobby: its tables use it to the end
    std::unique_ptr<RoundRecorder> record;
    std::unique_ptr<ClusterNode> cluster;  // the same
    std::unique_ptr<Lobby> lobby;
    std::unique_ptr<ClusterRelay> relay;  // uses the lobby and the cluster
    std::unique_ptr<ServerShared> shared;
    std::mutex connectionsMutex;
    std::list<std::weak_ptr<Connection>> connections;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    std::atomic<bool> draining{false};
    std::mutex runningMutex;
    std::condition_variable threadsDone;
    int running = 0;  // network threads not yet out of their run loop
};

GameServer::GameServer(GameSettings settings, LogSink log)
    : settings_(std::move(settings)), ownLog_(!log), log_(log ? std::move(log) : LogSink(logToStderr)),
      metrics_(std::make_unique<Metrics>()) {}

GameServer::~GameServer() { stop(); }

// Valid only between a successful start() and stop(), as there is no runtime otherwise.
Lobby& GameServer::lobby() { return *runtime_->lobby; }

std::string GameServer::start() {
    if (runtime_) return "the game server is already running";
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(settings_.bind, ec);
    if (ec) return "\"" + settings_.bind + "\" is not an IP address";
    if (!settings_.dataDir.empty()) {
        std::error_code fsError;
        std::filesystem::create_directories(settings_.dataDir, fsError);
        if (fsError) return "cannot make the data folder " + settings_.dataDir + ": " + fsError.message();
    }
    const int threads = settings_.ioThreads > 0 ? settings_.ioThreads
                                                : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    auto runtime = std::make_unique<Runtime>(threads);
    Runtime* rt = runtime.get();
    if (!settings_.backendUrl.empty()) {
        std::string error;
        BankAddress address = parseBankUrl(settings_.backendUrl, error);
        if (!error.empty()) return "--backend-url: " + error;
        runtime->bank = std::make_unique<Bank>(runtime->contexts.front()->get_executor(), std::move(address),
                                               settings_.serviceSecret, settings_.nodeId,
                                               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(settings_.backendTimeout)),
                                               log_);
    }
    if (!settings_.redisUrl.empty()) {
        std::string error;
        RedisAddress address = parseRedisUrl(settings_.redisUrl, error);
        if (!error.empty()) return "--redis: " + error;
        runtime->cluster = std::make_unique<ClusterNode>(settings_, std::move(address), log_);
    }
    runtime->lobby = std::make_unique<Lobby>(settings_, *metrics_, [rt] { return rt->pick(); }, ownLog_ ? LogSink() : log_);
    runtime->lobby->setBank(runtime->bank.get());
    runtime->lobby->setCluster(runtime->cluster.get());
    if (runtime->cluster) {
        std::string error;
        runtime->relay = std::make_unique<ClusterRelay>(settings_, *runtime->cluster, *runtime->lobby,
                                                        parseRedisUrl(settings_.redisUrl, error), log_);
        runtime->lobby->setRelay(runtime->relay.get());
    }
    if (!settings_.dataDir.empty()) {
        runtime->record = std::make_unique<RoundRecorder>(log_);
        RoundRecorder::Options options;
        options.folder = std::filesystem::path(settings_.dataDir) / "rounds";
        options.maxFileBytes = settings_.recordMaxBytes;
        options.keepFiles = settings_.recordKeepFiles;
        if (std::string error = runtime->record->open(options); !error.empty()) return error;
        runtime->lobby->setRecorder(runtime->record.get());
    }
    runtime->shared = std::make_unique<ServerShared>(ServerShared{
        settings_, *metrics_, *runtime->lobby, log_, [rt](const std::shared_ptr<Connection>& c) { rt->remember(c); },
        &runtime->draining, [this] { drain(); },
        [this](const std::string& line, const servers::LogFields& fields) {
            if (!ownLog_) return log_(line);
            servers::writeLog(servers::LogLevel::Info, line, fields);
        }});

    runtime->acceptor = std::make_unique<asio::ip::tcp::acceptor>(*runtime->contexts.front());
    runtime->retry = std::make_unique<asio::steady_timer>(*runtime->contexts.front());
    auto& acceptor = *runtime->acceptor;
    const asio::ip::tcp::endpoint endpoint(address, settings_.port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return "cannot listen on " + settings_.bind + ":" + std::to_string(settings_.port) + ": " + ec.message();
    port_ = acceptor.local_endpoint().port();

    runtime->accept();
    if (runtime->cluster) {
        Lobby* lobby = runtime->lobby.get();
        runtime->cluster->onRoomTaken([lobby](const std::string& code) { return lobby->takePrivateRoom(code); });
        runtime->cluster->onLeaseLost([lobby](const std::string& key) {
            if (const auto table = lobby->tableByKey(key)) table->fence();
        });
        runtime->cluster->start(lobby->clusterTables(), [lobby](const std::string& key) { return lobby->seatsAt(key); },
                                [lobby](const std::string& key) { lobby->takeOver(key); });
    }
    // Holds an earlier run of this node left open are settled before any new one is made.
    if (runtime->bank) runtime->bank->recover();
    for (auto& context : runtime->contexts) {
        {
            std::lock_guard lock(runtime->runningMutex);
            ++runtime->running;
        }
        runtime->threads.emplace_back([rt, io = context.get(), log = ownLog_ ? LogSink() : log_] {
            // A handler that throws costs what it was doing, not the process.
            servers::runGuarded(*io, [&log](const std::string& what, const servers::LogFields& where) {
                if (!log) return servers::writeLog(servers::LogLevel::Error, "a handler failed: " + what, where);
                log("a handler failed: " + what + (where.connection.empty() ? "" : ", connection " + where.connection) +
                    (where.table.empty() ? "" : ", table " + where.table));
            });
            std::lock_guard lock(rt->runningMutex);
            if (--rt->running == 0) rt->threadsDone.notify_all();
        });
    }
    runtime_ = std::move(runtime);
    log_("game server listening on " + settings_.bind + ":" + std::to_string(port_) + " with " +
         std::to_string(threads) + " network threads" + (settings_.sessionSecret.empty() ? "" : ", session tokens required"));
    log_(settings_.backendUrl.empty()
             ? std::string("no backend: seats take the balance their players claim (local play)")
             : "the ledger at " + settings_.backendUrl + " holds the seats' money (node " + settings_.nodeId + ")");
    return {};
}

void GameServer::stop() {
    if (!runtime_) return;
    Runtime& rt = *runtime_;
    rt.stopping = true;
    if (rt.cluster) rt.draining = true;  // nothing new while the tables are handed over
    {
        std::promise<void> closed;
        asio::post(rt.contexts.front()->get_executor(), [&rt, &closed] {
            boost::system::error_code ignored;
            rt.acceptor->close(ignored);
            rt.retry->cancel();
            closed.set_value();
        });
        closed.get_future().wait();
    }

    // Every table finishes what it is doing and settles its seats. (The list goes before the
    // contexts do: a table's timers belong to its context.)
    {
        auto tables = rt.lobby->allTables();
        std::mutex mutex;
        std::condition_variable allDone;
        std::size_t pending = tables.size();
        auto finished = [&] {
            std::lock_guard lock(mutex);
            if (--pending == 0) allDone.notify_all();
        };
        for (const auto& table : tables) {
            // In a cluster every table, private rooms too, goes to the next node with its seats
            // after its round.
            if (rt.cluster) table->handOver(finished);
            else table->shutdown(finished);
        }
        tables.clear();
        const double round = settings_.bettingSeconds + settings_.rollSeconds + settings_.resultSeconds;
        const auto patience = std::chrono::duration<double>(rt.cluster ? std::max(10.0, round + 5) : 10.0);
        std::unique_lock lock(mutex);
        allDone.wait_for(lock, patience, [&] { return pending == 0; });
    }

    // Every seat's money is on its way back to the ledger: it gets there before the threads go
    // (a hold that misses it is settled from its last checkpoint when this node starts again).
    if (rt.bank && !rt.bank->drain(std::chrono::seconds(10))) {
        log_("stopping with " + std::to_string(rt.bank->pending()) + " ledger calls unanswered");
    }
    // The tables, codes and players this node had pass on to the other nodes at once.
    if (rt.relay) rt.relay->stop();
    if (rt.cluster) rt.cluster->stop();

    // Then every player gets what is still queued and a close frame.
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(rt.connectionsMutex);
        for (const auto& weak : rt.connections) {
            if (auto c = weak.lock()) open.push_back(std::move(c));
        }
    }
    for (const auto& connection : open) connection->close("the server is stopping");
    open.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (metrics_->connections.load() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A peer that never answers the close frame is not waited for.
    {
        std::lock_guard lock(rt.connectionsMutex);
        for (const auto& weak : rt.connections) {
            if (auto c = weak.lock()) c->drop();
        }
    }

    // With nothing left to keep them busy, the threads run what is still queued (closed sockets
    // and cancelled timers finishing) and end by themselves, so every connection and table is let
    // go while all the contexts still exist. One that does not end in time is stopped.
    rt.work.clear();
    bool stuck = false;
    {
        std::unique_lock lock(rt.runningMutex);
        stuck = !rt.threadsDone.wait_for(lock, std::chrono::seconds(5), [&rt] { return rt.running == 0; });
    }
    if (stuck) {
        // Freeing what a stuck handler may still hold could touch freed memory; the process is
        // on its way out, so what is left is left to it.
        log_("stopping: network threads still busy after 5 s; stopped without freeing their state");
        for (auto& context : rt.contexts) context->stop();
        for (auto& thread : rt.threads) thread.join();
        (void)runtime_.release();
        port_ = 0;
        return;
    }
    for (auto& thread : rt.threads) thread.join();
    // The tables have settled their last rolls: what is queued for the record is written now.
    if (rt.record) rt.record->close();
    // What is left goes in an order where nothing outlives what it uses: the acceptor and the
    // lobby's tables while their contexts still exist, then the contexts with whatever handlers
    // are still queued on them (holding connections, whose destructors use the shared state),
    // and only then the shared state.
    rt.acceptor.reset();
    rt.retry.reset();
    rt.lobby->releaseTables();
    // The ledger's client lives on the first context's strand: it goes while that context
    // still exists, and the closed tables have nothing more to write back through it.
    rt.lobby->setBank(nullptr);
    rt.bank.reset();
    rt.contexts.clear();
    runtime_.reset();
    log_("game server stopped");
    port_ = 0;
}

void GameServer::post(std::function<void()> work) {
    if (runtime_) asio::post(runtime_->pick(), std::move(work));
}

void GameServer::drain() {
    if (!runtime_ || runtime_->draining.exchange(true)) return;
    log_("draining: no new seats are taken");
    // In a cluster a draining node hands its tables over and goes: the same road as SIGTERM,
    // which the program's main thread waits for.
    if (runtime_->cluster && settings_.drainExits) ::kill(::getpid(), SIGTERM);
}

bool GameServer::draining() const { return runtime_ && runtime_->draining.load(); }

}  // namespace bs::game

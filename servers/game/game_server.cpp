// Threads, accepting and stopping.
#include "game_server.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <future>
#include <iostream>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "connection.h"
#include "lobby.h"
#include "round_record.h"

namespace bs::game {

namespace {
std::mutex logMutex;
}

void logToStderr(const std::string& line) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(logMutex);
    std::cerr << stamp << ' ' << line << '\n' << std::flush;
}

struct GameServer::Runtime {
    using Work = asio::executor_work_guard<asio::io_context::executor_type>;

    explicit Runtime(int threads) {
        for (int i = 0; i < threads; ++i) {
            contexts.push_back(std::make_unique<asio::io_context>(1));
            work.emplace_back(contexts.back()->get_executor());
        }
    }

    asio::any_io_executor pick() {
        const auto at = next.fetch_add(1, std::memory_order_relaxed) % contexts.size();
        return contexts[at]->get_executor();
    }

    void accept() {
        acceptor->async_accept(asio::make_strand(pick()), [this](boost::system::error_code ec, asio::ip::tcp::socket socket) {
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
    std::unique_ptr<RoundRecorder> record;
    std::unique_ptr<Lobby> lobby;
    std::unique_ptr<ServerShared> shared;
    std::mutex connectionsMutex;
    std::list<std::weak_ptr<Connection>> connections;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
};

GameServer::GameServer(GameSettings settings, LogSink log)
    : settings_(std::move(settings)), log_(log ? std::move(log) : LogSink(logToStderr)),
      metrics_(std::make_unique<Metrics>()) {}

GameServer::~GameServer() { stop(); }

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
    runtime->lobby = std::make_unique<Lobby>(settings_, *metrics_, [rt] { return rt->pick(); }, log_);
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
        settings_, *metrics_, *runtime->lobby, log_, [rt](const std::shared_ptr<Connection>& c) { rt->remember(c); }});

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
    for (auto& context : runtime->contexts) {
        runtime->threads.emplace_back([io = context.get()] { io->run(); });
    }
    runtime_ = std::move(runtime);
    log_("game server listening on " + settings_.bind + ":" + std::to_string(port_) + " with " +
         std::to_string(threads) + " network threads" + (settings_.sessionSecret.empty() ? "" : ", session tokens required"));
    return {};
}

void GameServer::stop() {
    if (!runtime_) return;
    Runtime& rt = *runtime_;
    rt.stopping = true;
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
        for (const auto& table : tables) {
            table->shutdown([&] {
                std::lock_guard lock(mutex);
                if (--pending == 0) allDone.notify_all();
            });
        }
        tables.clear();
        std::unique_lock lock(mutex);
        allDone.wait_for(lock, std::chrono::seconds(10), [&] { return pending == 0; });
    }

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

    for (auto& context : rt.contexts) context->stop();
    for (auto& thread : rt.threads) thread.join();
    // The tables have settled their last rolls: what is queued for the record is written now.
    if (rt.record) rt.record->close();
    runtime_.reset();
    log_("game server stopped");
    port_ = 0;
}

}  // namespace bs::game

// The network side of the speech service: accepting, reading, rendering off-thread, answering.
#include "speech_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <chrono>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/guarded_run.h"
#include "common/http_session.h"
#include "common/process_metrics.h"
#include "speech_http.h"
#include "speech_render.h"

namespace bs::speech {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

void logToStderr(const std::string& line) { servers::writeLog(servers::LogLevel::Info, line); }

// What the server and its connections share; it outlives every connection.
struct SpeechServer::Shared {
    Shared(SpeechServerSettings s, LogSink sink)
        : settings(std::move(s)), cache(settings.cacheEntries, settings.cacheBytes), log(std::move(sink)) {}

    void write(const std::string& line) {
        if (log) log(line);
    }

    const SpeechServerSettings settings;
    PhraseCache cache;
    std::atomic<std::uint64_t> renderings{0};
    // The open connections, with the cap on them in force (the setting, or less where the
    // descriptor limit leaves less room).
    servers::HttpSessionRegistry sessions;
    // Phrases handed to the speech engine and not yet rendered.
    std::atomic<std::size_t> queued{0};
    std::atomic<std::uint64_t> refusedConnections{0};
    std::atomic<std::uint64_t> busyAnswers{0};
    std::atomic<bool> stopping{false};
    LogSink log;
};

namespace {

using Session = servers::HttpSession<SharedTextBody>;

// A client that sends nothing, or trickles its header, is let go after this; the body and an
// answer's writing have longer.
constexpr auto kHeaderTimeout = std::chrono::seconds(4);
constexpr auto kRequestTimeout = std::chrono::seconds(30);
constexpr std::size_t kHeaderLimit = 8 * 1024;
constexpr std::size_t kBodyLimit = 4 * 1024;

// Seconds a client is asked to wait before it asks again for a phrase the service is too busy
// to render now.
constexpr int kRetryAfterSeconds = 1;

std::string peerOf(const tcp::socket& socket) {
    beast::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    return ec ? "?" : remote.address().to_string() + ":" + std::to_string(remote.port());
}

// The most connections the descriptor limit leaves room for, keeping some for the rest of
// the process.
std::size_t descriptorRoom() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    constexpr rlim_t kReserved = 64;
    return limit.rlim_cur > kReserved * 2 ? static_cast<std::size_t>(limit.rlim_cur - kReserved) : static_cast<std::size_t>(limit.rlim_cur / 2);
}

Response jsonResponse(http::status status, std::string body, unsigned version, bool keepAlive) {
    Response response = textResponse(status, "", version, keepAlive);
    response.set(http::field::content_type, "application/json");
    response.body() = std::make_shared<const std::string>(std::move(body) + "\n");
    response.prepare_payload();
    return response;
}

std::string metricsText(const SpeechServer::Shared& shared) {
    const PhraseCacheStats cache = shared.cache.stats();
    std::string out;
    auto metric = [&out](const char* name, const char* type, const char* help, double value) {
        out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
               servers::metricNumber(value) + "\n";
    };
    metric("brightstake_speech_open_connections", "gauge", "Open HTTP connections.",
           static_cast<double>(shared.sessions.open()));
    metric("brightstake_speech_connection_cap", "gauge", "Connections open at once before the slowest are let go.",
           static_cast<double>(shared.sessions.cap()));
    metric("brightstake_speech_refused_connections_total", "counter", "Connections answered 503 at the cap.",
           static_cast<double>(shared.refusedConnections.load()));
    metric("brightstake_speech_dropped_connections_total", "counter",
           "Connections waiting longest for a header, let go at the cap to make room.",
           static_cast<double>(shared.sessions.dropped()));
    metric("brightstake_speech_busy_answers_total", "counter", "New phrases answered 503: the render queue was full.",
           static_cast<double>(shared.busyAnswers.load()));
    metric("brightstake_speech_renderings_total", "counter", "Phrases rendered by the speech engine.",
           static_cast<double>(shared.renderings.load()));
    metric("brightstake_speech_cache_hits_total", "counter", "Phrases answered from the cache.", static_cast<double>(cache.hits));
    metric("brightstake_speech_cache_misses_total", "counter", "Phrases not in the cache.", static_cast<double>(cache.misses));
    metric("brightstake_speech_cache_bytes", "gauge", "Bytes of audio in the cache.", static_cast<double>(cache.bytes));
    return out + servers::processMetricsText();
}

// Answers one request: health and metrics at once, a cached phrase at once, a new phrase once
// the speech engine has rendered it on the render thread.
void serve(const std::shared_ptr<SpeechServer::Shared>& shared, net::thread_pool& renderPool, const Session::Self& session,
           Session::Request&& request) {
    const unsigned version = request.version();
    const bool keepAlive = request.keep_alive();
    const std::string target(request.target());
    const std::string path = target.substr(0, target.find('?'));
    if (path == "/health" || path == "/health/live" || path == "/health/ready" || path == "/metrics") {
        if (request.method() != http::verb::get) {
            return session->respond(textResponse(http::status::method_not_allowed, "Method not allowed: use GET.", version, keepAlive));
        }
        if (path == "/metrics") {
            Response response = textResponse(http::status::ok, "", version, keepAlive);
            response.set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
            response.body() = std::make_shared<const std::string>(metricsText(*shared));
            response.prepare_payload();
            return session->respond(std::move(response));
        }
        const bool ready = !shared->stopping.load();
        const std::string body = std::string(R"({"status":")") + (ready ? "ok" : "stopping") + R"(","live":true,"ready":)" +
                                 (ready ? "true" : "false") + R"(,"connections":)" + std::to_string(shared->sessions.open()) + "}";
        const bool answerReady = path == "/health/ready";
        return session->respond(
            jsonResponse(answerReady && !ready ? http::status::service_unavailable : http::status::ok, body, version, keepAlive));
    }

    Route route = routeRequest(request.method(), target, shared->settings.maxTextChars);
    if (!route.job) return session->respond(textResponse(route.status, route.message, version, keepAlive), "text/plain");

    const std::string key = route.job->cacheKey();
    if (auto audio = shared->cache.find(key)) return session->respond(audioResponse(audio, version, keepAlive), "audio/mpeg cache=hit");

    // A new phrase never waits behind more than the queue holds: past that the client is
    // asked to come back.
    if (shared->queued.fetch_add(1) >= shared->settings.renderQueue) {
        shared->queued.fetch_sub(1);
        ++shared->busyAnswers;
        return session->respond(
            busyResponse("The speech service is busy; try again shortly.", kRetryAfterSeconds, version, keepAlive), "busy");
    }
    net::post(renderPool, [shared, session, job = std::move(*route.job), key, version, keepAlive] {
        RenderResult result;
        try {
            result = renderPhrase(job);
        } catch (const std::exception& error) {
            // A rendering that fails this way costs its own answer, never the render thread.
            result = RenderResult{};
            result.error = std::string("the speech engine failed: ") + error.what();
        }
        shared->queued.fetch_sub(1);
        if (!result.ok()) {
            return session->respond(textResponse(http::status::internal_server_error,
                                                 "Speech rendering failed: " + result.error, version, keepAlive),
                                    "text/plain cache=miss");
        }
        ++shared->renderings;
        auto audio = std::make_shared<const std::string>(std::move(result.mp3));
        shared->cache.insert(key, audio);
        session->respond(audioResponse(std::move(audio), version, keepAlive), "audio/mpeg cache=miss");
    });
}

}  // namespace

// Everything that lives from start to stop. Members are destroyed in reverse order: the
// threads are joined first, then pending renders let go of their connections while the
// I/O context still exists, and the context goes last.
struct SpeechServer::Runtime {
    explicit Runtime(std::shared_ptr<Shared> s) : shared(std::move(s)) {}

    void accept() {
        acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted || shared->stopping) return;
            if (ec) {
                // Out of descriptors and the like: say so, then wait a moment instead of spinning.
                shared->write("accept failed: " + ec.message());
                retry.expires_after(std::chrono::milliseconds(100));
                retry.async_wait([this](beast::error_code waitError) {
                    if (!waitError) accept();
                });
                return;
            }
            // At the cap the connection that has waited longest for its header makes room; when
            // every one is busy with a request, the newcomer is answered and closed at once, so
            // it neither stalls nor takes the descriptors the open ones need.
            if (!shared->sessions.makeRoom()) {
                refuse(std::move(socket));
            } else {
                const auto weakShared = std::weak_ptr<Shared>(shared);
                std::make_shared<Session>(
                    std::move(socket), std::shared_ptr<servers::HttpSessionRegistry>(shared, &shared->sessions),
                    servers::HttpOptions{kHeaderLimit, kBodyLimit, kHeaderTimeout, kRequestTimeout},
                    [shared = shared, pool = &renderPool](const Session::Self& session, Session::Request&& request) {
                        serve(shared, *pool, session, std::move(request));
                    },
                    [](unsigned status, const std::string& message) {
                        return textResponse(static_cast<http::status>(status), message, 11, false);
                    },
                    [weakShared](const std::string& line) {
                        if (const auto s = weakShared.lock()) s->write(line);
                    })
                    ->start();
            }
            accept();
        });
    }

    void refuse(tcp::socket socket) {
        ++shared->refusedConnections;
        static const std::string kBusy = [] {
            const std::string text = "The speech service has too many connections open; try again shortly.\n";
            return "HTTP/1.1 503 Service Unavailable\r\nServer: brightstake-speech\r\nContent-Type: text/plain; "
                   "charset=utf-8\r\nRetry-After: " + std::to_string(kRetryAfterSeconds) +
                   "\r\nConnection: close\r\nContent-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
        }();
        beast::error_code ec;
        const std::string peer = peerOf(socket);
        socket.non_blocking(true, ec);
        if (!ec) socket.write_some(net::buffer(kBusy.data(), kBusy.size()), ec);
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
        shared->write(peer + " refused: " + std::to_string(shared->sessions.cap()) + " connections are open and busy");
    }

    std::shared_ptr<Shared> shared;
    net::io_context io;
    tcp::acceptor acceptor{io};
    net::steady_timer retry{io};
    net::thread_pool renderPool{1};
    std::vector<std::thread> threads;
};

SpeechServer::SpeechServer(SpeechServerSettings settings, LogSink log)
    : shared_(std::make_shared<Shared>(std::move(settings), std::move(log))) {}

SpeechServer::~SpeechServer() { stop(); }

std::string SpeechServer::start() {
    if (runtime_) return "the speech server is already running";
    const auto& settings = shared_->settings;
    beast::error_code ec;
    const auto address = net::ip::make_address(settings.host, ec);
    if (ec) return "\"" + settings.host + "\" is not an IP address";

    shared_->queued = 0;
    shared_->stopping = false;
    shared_->sessions.setCap(std::min(settings.maxConnections, descriptorRoom()));
    auto runtime = std::make_unique<Runtime>(shared_);
    const tcp::endpoint endpoint(address, settings.port);
    auto& acceptor = runtime->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return "cannot listen on " + settings.host + ":" + std::to_string(settings.port) + ": " + ec.message();
    port_ = acceptor.local_endpoint().port();

    runtime->accept();
    const int threads = settings.ioThreads > 0 ? settings.ioThreads : 1;
    for (int i = 0; i < threads; ++i) {
        runtime->threads.emplace_back([io = &runtime->io, shared = shared_] {
            // A handler that throws costs its own request, not the service.
            servers::runGuarded(*io, [&shared](const std::string& what, const servers::LogFields& where) {
                shared->write("a handler failed: " + what + (where.connection.empty() ? "" : ", connection " + where.connection));
            });
        });
    }
    runtime_ = std::move(runtime);
    shared_->write("speech service listening on " + settings.host + ":" + std::to_string(port_));
    return {};
}

void SpeechServer::stop() {
    if (!runtime_) return;
    Runtime& rt = *runtime_;
    // In order: no new connections, the open ones closed (a phrase being rendered finishes and
    // its answer has nowhere to go), then the threads, then what is left.
    shared_->stopping = true;
    servers::stopAccepting(rt.io, rt.acceptor, rt.retry);
    shared_->sessions.closeAll();
    rt.renderPool.stop();
    rt.renderPool.join();
    shared_->sessions.settle(std::chrono::seconds(3), true);
    rt.io.stop();
    for (auto& thread : rt.threads) thread.join();
    runtime_.reset();
    shared_->write("speech service stopped");
    port_ = 0;
}

PhraseCacheStats SpeechServer::cacheStats() const { return shared_->cache.stats(); }

std::uint64_t SpeechServer::renderings() const { return shared_->renderings.load(); }

SpeechServer::LoadStats SpeechServer::loadStats() const {
    return {shared_->sessions.open(), shared_->sessions.cap(), shared_->refusedConnections.load(),
            shared_->busyAnswers.load(), shared_->sessions.dropped(), shared_->sessions.waiting()};
}

}  // namespace bs::speech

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

#include "speech_http.h"
#include "speech_render.h"

namespace bs::speech {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

void logToStderr(const std::string& line) { std::cerr << line << '\n' << std::flush; }

// What the server and its connections share; it outlives every connection.
struct SpeechServer::Shared {
    Shared(SpeechServerSettings s, LogSink sink)
        : settings(std::move(s)), cache(settings.cacheEntries, settings.cacheBytes), log(std::move(sink)) {}

    void write(const std::string& line) {
        std::lock_guard lock(logMutex);
        if (log) log(line);
    }

    const SpeechServerSettings settings;
    PhraseCache cache;
    std::atomic<std::uint64_t> renderings{0};
    // Open connections, and the cap on them in force (the setting, or less where the
    // descriptor limit leaves less room).
    std::atomic<std::size_t> connections{0};
    std::size_t connectionCap = 0;
    // Phrases handed to the speech engine and not yet rendered.
    std::atomic<std::size_t> queued{0};
    std::atomic<std::uint64_t> refusedConnections{0};
    std::atomic<std::uint64_t> busyAnswers{0};
    std::mutex logMutex;
    LogSink log;
};

namespace {

// Idle connections and slow clients are dropped after this long without progress.
constexpr auto kConnectionTimeout = std::chrono::seconds(30);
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

// Counts a connection as open for as long as its session lives.
class ConnectionSlot {
public:
    explicit ConnectionSlot(std::atomic<std::size_t>& count) : count_(count) {}
    ~ConnectionSlot() { count_.fetch_sub(1); }
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;

private:
    std::atomic<std::size_t>& count_;
};

// The most connections the descriptor limit leaves room for, keeping some for the rest of
// the process.
std::size_t descriptorRoom() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    constexpr rlim_t kReserved = 64;
    return limit.rlim_cur > kReserved * 2 ? static_cast<std::size_t>(limit.rlim_cur - kReserved) : static_cast<std::size_t>(limit.rlim_cur / 2);
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, std::shared_ptr<SpeechServer::Shared> shared, net::thread_pool& renderPool)
        : stream_(std::move(socket)), shared_(std::move(shared)), slot_(shared_->connections), renderPool_(renderPool) {
        peer_ = peerOf(stream_.socket());
    }

    void run() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
    }

private:
    void read() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(kBodyLimit);
        stream_.expires_after(kConnectionTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        started_ = Clock::now();
        if (ec == http::error::end_of_stream) return shutdown();
        if (ec) {
            // A request that does not parse gets a last answer; timeouts and resets do not.
            if (ec.category() == beast::http::make_error_code(http::error::bad_target).category()) {
                target_ = "(unreadable request)";
                method_ = "-";
                corsHeaders_.clear();
                keepAlive_ = false;
                respond(textResponse(http::status::bad_request, "Malformed HTTP request.", 11, false), "-");
            }
            return;
        }
        const auto& request = parser_->get();
        version_ = request.version();
        keepAlive_ = request.keep_alive();
        method_ = std::string(request.method_string());
        target_ = std::string(request.target());
        // A web page gets the audio only from a server that allows the page.
        corsHeaders_ = shared_->settings.webOrigins.answerHeaders(std::string(request[http::field::origin]));

        Route route = routeRequest(request.method(), target_, shared_->settings.maxTextChars);
        if (!route.job) return respond(textResponse(route.status, route.message, version_, keepAlive_), "-");

        const std::string key = route.job->cacheKey();
        if (auto audio = shared_->cache.find(key)) return respond(audioResponse(audio, version_, keepAlive_), "hit");

        // A new phrase never waits behind more than the queue holds: past that the client is
        // asked to come back.
        if (shared_->queued.fetch_add(1) >= shared_->settings.renderQueue) {
            shared_->queued.fetch_sub(1);
            ++shared_->busyAnswers;
            return respond(busyResponse("The speech service is busy; try again shortly.", kRetryAfterSeconds, version_,
                                        keepAlive_),
                           "busy");
        }
        net::post(renderPool_, [self = shared_from_this(), job = std::move(*route.job), key] {
            RenderResult result = renderPhrase(job);
            self->shared_->queued.fetch_sub(1);
            net::post(self->stream_.get_executor(),
                      [self, key, result = std::move(result)]() mutable { self->onRendered(key, std::move(result)); });
        });
    }

    void onRendered(const std::string& key, RenderResult result) {
        if (!result.ok()) {
            return respond(textResponse(http::status::internal_server_error, "Speech rendering failed: " + result.error,
                                        version_, keepAlive_),
                           "miss");
        }
        ++shared_->renderings;
        auto audio = std::make_shared<const std::string>(std::move(result.mp3));
        shared_->cache.insert(key, audio);
        respond(audioResponse(std::move(audio), version_, keepAlive_), "miss");
    }

    void respond(Response response, std::string_view cacheNote) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
        const auto type = response[http::field::content_type];
        shared_->write(peer_ + " \"" + printableForLog(method_, 16) + " " + printableForLog(target_) + "\" " +
                       std::to_string(response.result_int()) + " " + std::string(type.substr(0, type.find(';'))) +
                       " " + std::to_string(SharedTextBody::size(response.body())) + " bytes cache=" + std::string(cacheNote) + " " +
                       std::to_string(elapsed.count()) + " ms");

        for (const auto& [name, value] : corsHeaders_) response.set(name, value);
        response_ = std::make_shared<Response>(std::move(response));
        stream_.expires_after(kConnectionTimeout);
        http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->onWrite(ec);
        });
    }

    void onWrite(beast::error_code ec) {
        if (ec) return;
        const bool close = response_->need_eof();
        response_.reset();
        if (close) return shutdown();
        read();
    }

    void shutdown() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    beast::tcp_stream stream_;
    std::shared_ptr<SpeechServer::Shared> shared_;
    // After shared_, so the count it lowers outlives it.
    ConnectionSlot slot_;
    net::thread_pool& renderPool_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<Response> response_;
    std::string peer_;
    std::string method_;
    std::string target_;
    std::vector<std::pair<std::string, std::string>> corsHeaders_;
    unsigned version_ = 11;
    bool keepAlive_ = true;
    Clock::time_point started_ = Clock::now();
};

}  // namespace

// Everything that lives from start to stop. Members are destroyed in reverse order: the
// threads are joined first, then pending renders let go of their connections while the
// I/O context still exists, and the context goes last.
struct SpeechServer::Runtime {
    explicit Runtime(std::shared_ptr<Shared> s) : shared(std::move(s)) {}

    void accept() {
        acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;
            if (ec) {
                // Out of descriptors and the like: say so, then wait a moment instead of spinning.
                shared->write("accept failed: " + ec.message());
                retry.expires_after(std::chrono::milliseconds(100));
                retry.async_wait([this](beast::error_code waitError) {
                    if (!waitError) accept();
                });
                return;
            }
            // Beyond the cap a connection is answered and closed at once, so it neither stalls
            // nor takes the descriptors the open ones need.
            if (shared->connections.fetch_add(1) >= shared->connectionCap) {
                shared->connections.fetch_sub(1);
                refuse(std::move(socket));
            } else {
                std::make_shared<Session>(std::move(socket), shared, renderPool)->run();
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
        shared->write(peer + " refused: " + std::to_string(shared->connectionCap) + " connections are open");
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

    shared_->connections = 0;
    shared_->queued = 0;
    shared_->connectionCap = std::min(settings.maxConnections, descriptorRoom());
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
    for (int i = 0; i < threads; ++i) runtime->threads.emplace_back([io = &runtime->io] { io->run(); });
    runtime_ = std::move(runtime);
    shared_->write("speech service listening on " + settings.host + ":" + std::to_string(port_));
    return {};
}

void SpeechServer::stop() {
    if (!runtime_) return;
    runtime_->io.stop();
    for (auto& thread : runtime_->threads) thread.join();
    // A phrase being rendered finishes; its answer is dropped with the context.
    runtime_->renderPool.stop();
    runtime_->renderPool.join();
    beast::error_code ignored;
    runtime_->acceptor.close(ignored);
    runtime_.reset();
    shared_->write("speech service stopped");
    port_ = 0;
}

PhraseCacheStats SpeechServer::cacheStats() const { return shared_->cache.stats(); }

std::uint64_t SpeechServer::renderings() const { return shared_->renderings.load(); }

SpeechServer::LoadStats SpeechServer::loadStats() const {
    return {shared_->connections.load(), shared_->connectionCap, shared_->refusedConnections.load(),
            shared_->busyAnswers.load()};
}

}  // namespace bs::speech

// The network side of the backend: accepting, reading with limits, running the endpoints on
// the workers, answering, logging and counting.
#include "backend_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sys/stat.h>

#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backend_api.h"
#include "backend_metrics.h"
#include "session_token.h"

namespace bs::backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

void logToStderr(const std::string& line) { std::cerr << line << '\n' << std::flush; }

std::unique_ptr<Store> openStore(const BackendSettings& settings) {
    if (settings.db.rfind("postgresql://", 0) == 0 || settings.db.rfind("postgres://", 0) == 0) {
        return makeSqlStore(openPostgres(settings.db));
    }
    std::string path = settings.db.rfind("sqlite:", 0) == 0 ? settings.db.substr(7) : std::string();
    if (path.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(settings.dataDir, ec);
        if (ec) throw SqlError("cannot make the data folder " + settings.dataDir + ": " + ec.message());
        path = (std::filesystem::path(settings.dataDir) / "backend.db").string();
    }
    return makeSqlStore(openSqlite(path));
}

std::string loadSecret(const BackendSettings& settings) {
    if (!settings.secret.empty()) return settings.secret;
    std::error_code ec;
    std::filesystem::create_directories(settings.dataDir, ec);
    const auto path = std::filesystem::path(settings.dataDir) / "secret";
    if (std::ifstream in(path); in) {
        std::string secret;
        std::getline(in, secret);
        if (secret.size() >= 16) return secret;
        throw std::runtime_error(path.string() + " holds no usable secret");
    }
    const std::string secret = randomSecret();
    const auto temporary = path.string() + ".new";
    {
        const mode_t old = ::umask(077);
        std::ofstream out(temporary, std::ios::trunc);
        ::umask(old);
        out << secret << "\n";
        if (!out) throw std::runtime_error("cannot write " + temporary);
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) throw std::runtime_error("cannot keep the secret in " + path.string() + ": " + ec.message());
    return secret;
}

namespace {

constexpr std::size_t kHeaderLimit = 8 * 1024;

std::string printable(std::string_view text, std::size_t limit = 200) {
    std::string out;
    for (char c : text.substr(0, limit)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f || c == '"') ? '?' : c;
    }
    if (text.size() > limit) out += "...";
    return out;
}

// A pool of repository connections, one for each worker thread.
class StorePool {
public:
    void add(std::unique_ptr<Store> store) { free_.push_back(std::move(store)); }

    struct Lease {
        StorePool* pool;
        std::unique_ptr<Store> store;
        ~Lease() {
            if (store) pool->giveBack(std::move(store));
        }
    };

    Lease take() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [this] { return !free_.empty(); });
        auto store = std::move(free_.back());
        free_.pop_back();
        return Lease{this, std::move(store)};
    }

private:
    void giveBack(std::unique_ptr<Store> store) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(store));
        }
        available_.notify_one();
    }
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Store>> free_;
};

}  // namespace

struct BackendServer::Shared {
    Shared(BackendSettings s, LogSink sink, std::unique_ptr<SocialVerifier> v)
        : settings(std::move(s)), log(std::move(sink)), verifier(std::move(v)) {
        if (!verifier) verifier = makeGraphVerifier(settings.graphUrl, settings.graphTimeoutSeconds);
    }

    void write(const std::string& line) {
        std::lock_guard lock(logMutex);
        if (log) log(line);
    }

    const BackendSettings settings;
    std::mutex logMutex;
    LogSink log;
    std::unique_ptr<SocialVerifier> verifier;
    std::unique_ptr<BackendApi> api;
    StorePool stores;
    BackendMetrics metrics;
};

namespace {

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, std::shared_ptr<BackendServer::Shared> shared, net::thread_pool& workers)
        : stream_(std::move(socket)), shared_(std::move(shared)), workers_(workers) {
        beast::error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        peer_ = ec ? "?" : remote.address().to_string() + ":" + std::to_string(remote.port());
    }

    void run() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
    }

private:
    void read() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(shared_->settings.bodyLimit);
        // The whole request must arrive within the time limit, however slowly it trickles.
        stream_.expires_after(std::chrono::seconds(shared_->settings.requestTimeoutSeconds));
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        started_ = Clock::now();
        if (ec == http::error::end_of_stream) return shutdown();
        if (ec) {
            // A request that does not parse gets a last answer; timeouts and resets do not.
            if (ec.category() != http::make_error_code(http::error::bad_target).category()) return;
            method_ = "-";
            path_ = "(unreadable request)";
            corsHeaders_.clear();
            unsigned status = 400;
            std::string message = "The request is not readable HTTP/1.1";
            if (ec == http::error::body_limit) {
                status = 413;
                message = "The body is larger than " + std::to_string(shared_->settings.bodyLimit) + " bytes";
            } else if (ec == http::error::header_limit) {
                status = 431;
                message = "The request's header is too large";
            }
            ApiResponse answer;
            answer.status = status;
            answer.route = "unreadable";
            answer.body = "{\"message\":\"" + message + "\",\"payload\":null,\"success\":false}";
            return respond(answer, 11, false);
        }
        Request request = parser_->release();
        const unsigned version = request.version();
        const bool keepAlive = request.keep_alive();
        method_ = std::string(request.method_string());
        const std::string target(request.target());
        path_ = target.substr(0, target.find('?'));
        // A web page's requests: the browser asks first (a preflight) and shows the page only the
        // answers the backend allows it.
        origin_ = std::string(request[http::field::origin]);
        corsHeaders_ = shared_->settings.webOrigins.answerHeaders(origin_);
        if (request.method() == http::verb::options && !origin_.empty()) {
            std::string allowHeaders = "Authorization, Content-Type";
            for (const char* header : kSocialTokenHeaders) allowHeaders += std::string(", ") + header;
            ApiResponse answer;
            answer.route = "preflight";
            corsHeaders_ = shared_->settings.webOrigins.preflightHeaders(origin_, "GET, POST, PATCH, OPTIONS", allowHeaders);
            answer.status = corsHeaders_.empty() ? 403 : 204;
            if (corsHeaders_.empty()) answer.body = "{\"message\":\"This page may not use the backend\",\"payload\":null,\"success\":false}";
            return respond(answer, version, keepAlive);
        }

        ApiRequest call;
        call.method = method_;
        call.target = target;
        call.authorization = std::string(request[http::field::authorization]);
        for (const char* header : kSocialTokenHeaders) {
            if (const auto found = request.find(header); found != request.end()) {
                call.socialToken = std::string(found->value());
                break;
            }
        }
        call.body = std::move(request.body());

        net::post(workers_, [self = shared_from_this(), call = std::move(call), version, keepAlive]() mutable {
            ApiResponse answer = self->serve(call);
            net::post(self->stream_.get_executor(), [self, answer = std::move(answer), version, keepAlive]() mutable {
                self->respond(answer, version, keepAlive);
            });
        });
    }

    // Runs on a worker thread.
    ApiResponse serve(const ApiRequest& call) {
        const std::string path = call.target.substr(0, call.target.find('?'));
        auto lease = shared_->stores.take();
        if (path == "/metrics") {
            ApiResponse answer;
            answer.route = "metrics";
            if (call.method != "GET") {
                answer.status = 405;
                answer.allow = "GET";
                answer.body = "{\"message\":\"Use GET here\",\"payload\":null,\"success\":false}";
                return answer;
            }
            std::int64_t accounts = -1;
            try {
                accounts = lease.store->accountCount();
            } catch (const std::exception&) {
            }
            answer.contentType = "text/plain; version=0.0.4; charset=utf-8";
            answer.body = shared_->metrics.prometheusText(accounts);
            return answer;
        }
        return shared_->api->handle(*lease.store, call);
    }

    void respond(const ApiResponse& answer, unsigned version, bool keepAlive) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_);
        shared_->metrics.record(answer.route, answer.status, elapsed);
        std::string line = peer_ + " \"" + printable(method_, 16) + " " + printable(path_) + "\" " +
                           std::to_string(answer.status) + " " + std::to_string(answer.body.size()) + " bytes " +
                           std::to_string(elapsed.count() / 1000) + "." + std::to_string(elapsed.count() / 100 % 10) +
                           " ms";
        if (!answer.note.empty()) line += " (" + printable(answer.note) + ")";
        shared_->write(line);

        auto response = std::make_shared<Response>(static_cast<http::status>(answer.status), version);
        response->set(http::field::server, "brightstake-backend");
        response->set(http::field::content_type, answer.contentType);
        response->set(http::field::cache_control, "no-store");
        if (!answer.allow.empty()) response->set(http::field::allow, answer.allow);
        for (const auto& [name, value] : corsHeaders_) response->set(name, value);
        response->keep_alive(keepAlive);
        response->body() = answer.body;
        response->prepare_payload();
        response_ = response;
        stream_.expires_after(std::chrono::seconds(shared_->settings.requestTimeoutSeconds));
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
    std::shared_ptr<BackendServer::Shared> shared_;
    net::thread_pool& workers_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<Response> response_;
    std::string peer_;
    std::string method_;
    std::string path_;
    std::string origin_;
    std::vector<std::pair<std::string, std::string>> corsHeaders_;
    Clock::time_point started_ = Clock::now();
};

}  // namespace

// Members go in reverse order: threads are joined first, then pending work lets go of its
// connections while the context still exists.
struct BackendServer::Runtime {
    Runtime(std::shared_ptr<Shared> s, int workerCount) : shared(std::move(s)), workers(static_cast<std::size_t>(workerCount)) {}

    void accept() {
        acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;
            if (ec) {
                shared->write("accept failed: " + ec.message());
                retry.expires_after(std::chrono::milliseconds(100));
                retry.async_wait([this](beast::error_code waitError) {
                    if (!waitError) accept();
                });
                return;
            }
            std::make_shared<Session>(std::move(socket), shared, workers)->run();
            accept();
        });
    }

    std::shared_ptr<Shared> shared;
    net::io_context io;
    tcp::acceptor acceptor{io};
    net::steady_timer retry{io};
    net::thread_pool workers;
    std::vector<std::thread> threads;
};

BackendServer::BackendServer(BackendSettings settings, LogSink log, std::unique_ptr<SocialVerifier> verifier)
    : shared_(std::make_shared<Shared>(std::move(settings), std::move(log), std::move(verifier))) {}

BackendServer::~BackendServer() { stop(); }

std::string BackendServer::start() {
    if (runtime_) return "the backend is already running";
    const auto& settings = shared_->settings;
    try {
        if (!shared_->api) {
            shared_->api = std::make_unique<BackendApi>(settings, loadSecret(settings), *shared_->verifier,
                                                        [] { return static_cast<std::int64_t>(std::time(nullptr)); });
            for (int i = 0; i < settings.workers; ++i) shared_->stores.add(openStore(settings));
        }
    } catch (const std::exception& error) {
        return error.what();
    }

    beast::error_code ec;
    const auto address = net::ip::make_address(settings.bind, ec);
    if (ec) return "\"" + settings.bind + "\" is not an IP address";
    auto runtime = std::make_unique<Runtime>(shared_, settings.workers);
    const tcp::endpoint endpoint(address, settings.port);
    auto& acceptor = runtime->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return "cannot listen on " + settings.bind + ":" + std::to_string(settings.port) + ": " + ec.message();
    port_ = acceptor.local_endpoint().port();

    runtime->accept();
    for (int i = 0; i < settings.ioThreads; ++i) runtime->threads.emplace_back([io = &runtime->io] { io->run(); });
    runtime_ = std::move(runtime);
    const bool pg = !settings.db.empty() && settings.db.rfind("sqlite:", 0) != 0;
    shared_->write("backend listening on " + settings.bind + ":" + std::to_string(port_) + " with " +
                   (pg ? std::string("PostgreSQL") : std::string("SQLite")));
    return {};
}

void BackendServer::stop() {
    if (!runtime_) return;
    runtime_->io.stop();
    for (auto& thread : runtime_->threads) thread.join();
    runtime_->workers.join();
    beast::error_code ignored;
    runtime_->acceptor.close(ignored);
    runtime_.reset();
    shared_->write("backend stopped");
    port_ = 0;
}

}  // namespace bs::backend

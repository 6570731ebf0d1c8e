// The network side of the backend: accepting, reading with limits, running the endpoints,
// answering, logging and counting. The threads are lanes: each runs an event loop of its own
// over the connections it was given and holds one database connection, so a request is read,
// run and answered by the one thread that owns its socket, with no hand-over and no wake-up of
// another thread.
#include "backend_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backend_api.h"
#include "common/guarded_run.h"
#include "common/http_session.h"
#include "common/json_log.h"
#include "backend_metrics.h"
#include "session_token.h"

namespace bs::backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

void logToStderr(const std::string& line) { servers::writeLog(servers::LogLevel::Info, line); }

// Chooses by prefix: a postgres address is passed on as given, sqlite:games.db opens games.db, and
// an empty setting or a bare "sqlite:" falls back to backend.db in the data folder, which is
// created if needed.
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

// The setting wins over the file. The file's first line is used if it has at least 16 characters;
// a shorter one throws and is not replaced, since a new secret would make tokens signed with the
// old one fail.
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
        // The umask belongs to the whole process, so it is narrowed only for the open: a new file
        // gets mode 0666 less 077, which is 0600, owner only.
        const mode_t old = ::umask(077);
        std::ofstream out(temporary, std::ios::trunc);
        ::umask(old);
        out << secret << "\n";
        if (!out) throw std::runtime_error("cannot write " + temporary);
    }
    // The block above has closed the stream by now; the rename then puts the finished file in
    // place in one step.
    std::filesystem::rename(temporary, path, ec);
    if (ec) throw std::runtime_error("cannot keep the secret in " + path.string() + ": " + ec.message());
    return secret;
}

namespace {

constexpr std::size_t kHeaderLimit = 8 * 1024;

// The threads that serve requests: as many as were asked for either job.
int threadCount(const BackendSettings& settings) {
    if (settings.ioThreads > 0 || settings.workers > 0) return std::max(settings.ioThreads, settings.workers);
    return settings.db.rfind("postgresql://", 0) == 0 || settings.db.rfind("postgres://", 0) == 0 ? 4 : 1;
}
// A client that sends nothing, or trickles its header, is let go after this (or the request
// time-out, when that is shorter).
constexpr Clock::duration kHeaderTime = std::chrono::seconds(5);

}  // namespace

struct BackendServer::Shared {
    Shared(BackendSettings s, LogSink sink, std::unique_ptr<SocialVerifier> v, Clock c)
        : settings(std::move(s)), log(std::move(sink)), verifier(std::move(v)), clock(std::move(c)) {
        if (!verifier) verifier = makeGraphVerifier(settings.graphUrl, settings.graphTimeoutSeconds);
        if (!clock) clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    }

    void write(const std::string& line) {
        if (log) log(line);
    }

    const BackendSettings settings;
    LogSink log;
    servers::HttpSessionRegistry sessions;
    std::atomic<bool> stopping{false};
    std::unique_ptr<SocialVerifier> verifier;
    Clock clock;
    std::unique_ptr<BackendApi> api;
    std::vector<std::unique_ptr<Store>> stores;  // one for each lane
    BackendMetrics metrics;
};

namespace {

using Session = servers::HttpSession<http::string_body>;
using Response = Session::Response;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

Response makeResponse(const ApiResponse& answer, unsigned version, bool keepAlive, const HeaderList& cors = {}) {
    Response response(static_cast<http::status>(answer.status), version);
    response.set(http::field::server, "brightstake-backend");
    response.set(http::field::content_type, answer.contentType);
    response.set(http::field::cache_control, "no-store");
    if (!answer.allow.empty()) response.set(http::field::allow, answer.allow);
    for (const auto& [name, value] : cors) response.set(name, value);
    response.keep_alive(keepAlive);
    response.body() = answer.body;
    response.prepare_payload();
    return response;
}

ApiResponse methodNotAllowed(const char* route) {
    ApiResponse answer;
    answer.route = route;
    answer.status = 405;
    answer.allow = "GET";
    answer.body = "{\"message\":\"Use GET here\",\"payload\":null,\"success\":false}";
    return answer;
}

// Runs on the lane that read the request, with the lane's database connection.
ApiResponse serve(BackendServer::Shared& shared, Store& store, const ApiRequest& call) {
    const std::string path = call.target.substr(0, call.target.find('?'));
    if (path == "/health/live") {
        // Alive while it answers, whatever the database says.
        if (call.method != "GET") return methodNotAllowed("health");
        ApiResponse answer;
        answer.route = "health";
        answer.body = "{\"message\":\"\",\"payload\":{\"live\":true},\"success\":true}";
        return answer;
    }
    if (path == "/health/ready") {
        // Ready to take requests: the database answers and the server is not on its way out.
        if (call.method != "GET") return methodNotAllowed("health");
        bool up = false;
        try {
            up = store.ping();
        } catch (const std::exception&) {
        }
        const bool ready = up && !shared.stopping.load();
        ApiResponse answer;
        answer.route = "health";
        answer.status = ready ? 200 : 503;
        answer.body = std::string("{\"message\":\"") + (ready ? "" : up ? "stopping" : "database unavailable") +
                      "\",\"payload\":{\"ready\":" + (ready ? "true" : "false") + "},\"success\":" +
                      (ready ? "true" : "false") + "}";
        return answer;
    }
    if (path == "/metrics") {
        if (call.method != "GET") return methodNotAllowed("metrics");
        ApiResponse answer;
        answer.route = "metrics";
        std::int64_t accounts = -1;
        try {
            accounts = store.accountCount();
        } catch (const std::exception&) {
        }
        answer.contentType = "text/plain; version=0.0.4; charset=utf-8";
        answer.body = shared.metrics.prometheusText(accounts);
        return answer;
    }
    return shared.api->handle(store, call);
}

// Runs the request with `store` and answers it on its connection's lane.
void answer(const std::shared_ptr<BackendServer::Shared>& shared, Store& store, const Session::Self& session,
            const ApiRequest& call, unsigned version, bool keepAlive, const HeaderList& cors) {
    ApiResponse answer;
    try {
        answer = serve(*shared, store, call);
    } catch (const std::exception& error) {
        // A request that fails this way costs its own answer, never the thread.
        servers::writeLog(servers::LogLevel::Error, std::string("a request failed: ") + error.what(),
                          {session->peer(), {}, {}, {}});
        answer = ApiResponse{};
        answer.status = 500;
        answer.route = "failed";
        answer.body = "{\"message\":\"The request could not be completed\",\"payload\":null,\"success\":false}";
    }
    shared->metrics.record(answer.route, answer.status,
                           std::chrono::duration_cast<std::chrono::microseconds>(session->elapsed()));
    session->respond(makeResponse(answer, version, keepAlive, cors), answer.note.empty() ? "" : "(" + answer.note + ")");
}

// Hands work to a thread that may wait, with that thread's own store.
using Aside = std::function<void(std::function<void(Store&)>)>;

// Runs a request where it was read and answers it from there (or aside, when it must wait).
void handle(const std::shared_ptr<BackendServer::Shared>& shared, Store& store, const Aside& aside,
            const Session::Self& session, Session::Request&& request) {
    const unsigned version = request.version();
    const bool keepAlive = request.keep_alive();
    // A web page's requests: the browser asks first (a preflight) and shows the page only the
    // answers the backend allows it.
    const std::string origin(request[http::field::origin]);
    HeaderList cors = shared->settings.webOrigins.answerHeaders(origin);
    if (request.method() == http::verb::options && !origin.empty()) {
        std::string allowHeaders = "Authorization, Content-Type";
        for (const char* header : kSocialTokenHeaders) allowHeaders += std::string(", ") + header;
        ApiResponse answer;
        answer.route = "preflight";
        cors = shared->settings.webOrigins.preflightHeaders(origin, "GET, POST, PATCH, OPTIONS", allowHeaders);
        answer.status = cors.empty() ? 403 : 204;
        if (cors.empty()) answer.body = "{\"message\":\"This page may not use the backend\",\"payload\":null,\"success\":false}";
        shared->metrics.record(answer.route, answer.status,
                               std::chrono::duration_cast<std::chrono::microseconds>(session->elapsed()));
        return session->respond(makeResponse(answer, version, keepAlive, cors), "");
    }
    ApiRequest call;
    call.method = std::string(request.method_string());
    call.target = std::string(request.target());
    call.authorization = std::string(request[http::field::authorization]);
    for (const char* header : kSocialTokenHeaders) {
        if (const auto found = request.find(header); found != request.end()) {
            call.socialToken = std::string(found->value());
            break;
        }
    }
    call.body = std::move(request.body());
    // A request that asks the social network waits for its answer (up to the graph's time
    // limit): it runs aside, so that the other connections of this lane go on meanwhile.
    if (!call.socialToken.empty() && aside) {
        return aside([shared, session, call = std::move(call), version, keepAlive, cors = std::move(cors)](Store& other) {
            answer(shared, other, session, call, version, keepAlive, cors);
        });
    }
    answer(shared, store, session, call, version, keepAlive, cors);
}

}  // namespace

// One thread with its event loop, the connections given to it and its database connection.
struct Lane {
    explicit Lane(Store* s) : store(s) {}
    net::io_context io{1};
    // A lane waits for connections while it has none, until the stop.
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    Store* store;
};

// Lanes that take no connections and run the requests that wait for the social network.
constexpr int kWaitingLanes = 2;

// Lanes over the stores from `first` up to `last`.
std::vector<std::unique_ptr<Lane>> lanesFor(const std::vector<std::unique_ptr<Store>>& stores, std::size_t first,
                                            std::size_t last) {
    std::vector<std::unique_ptr<Lane>> lanes;
    for (std::size_t i = first; i < last && i < stores.size(); ++i) lanes.push_back(std::make_unique<Lane>(stores[i].get()));
    return lanes;
}

// Members go in reverse order: threads are joined first, then pending work lets go of its
// connections while the contexts still exist.
struct BackendServer::Runtime {
    explicit Runtime(std::shared_ptr<Shared> s)
        : shared(std::move(s)),
          lanes(lanesFor(shared->stores, 0, shared->stores.size() - kWaitingLanes)),
          waiting(lanesFor(shared->stores, shared->stores.size() - kWaitingLanes, shared->stores.size())) {}

    // The waiting lanes in turn.
    void runAside(std::function<void(Store&)> work) {
        Lane& lane = *waiting[nextWaiting++ % waiting.size()];
        net::post(lane.io, [&lane, work = std::move(work)] { work(*lane.store); });
    }

    net::io_context& io() { return lanes.front()->io; }

    // The acceptor runs on the first lane and hands each connection to the next lane in turn.
    void accept() {
        Lane& lane = *lanes[next++ % lanes.size()];
        acceptor.async_accept(lane.io, [this, &lane](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;
            if (ec) {
                shared->write("accept failed: " + ec.message());
                retry.expires_after(std::chrono::milliseconds(100));
                retry.async_wait([this](beast::error_code waitError) {
                    if (!waitError) accept();
                });
                return;
            }
            const auto& settings = shared->settings;
            const auto requestTime = std::chrono::seconds(settings.requestTimeoutSeconds);
            std::make_shared<Session>(
                std::move(socket), std::shared_ptr<servers::HttpSessionRegistry>(shared, &shared->sessions),
                servers::HttpOptions{kHeaderLimit, settings.bodyLimit, std::min<std::chrono::steady_clock::duration>(kHeaderTime, requestTime),
                                     requestTime, false},
                [shared = shared, store = lane.store, aside = Aside([this](std::function<void(Store&)> work) {
                     runAside(std::move(work));
                 })](const Session::Self& session, Session::Request&& request) {
                    handle(shared, *store, aside, session, std::move(request));
                },
                [shared = shared](unsigned status, const std::string& message) {
                    ApiResponse answer;
                    answer.status = status;
                    answer.route = "unreadable";
                    answer.body = "{\"message\":\"" + message + "\",\"payload\":null,\"success\":false}";
                    shared->metrics.record(answer.route, answer.status, std::chrono::microseconds(0));
                    return makeResponse(answer, 11, false);
                },
                [shared = shared](const std::string& line) { shared->write(line); })
                ->start();
            accept();
        });
    }

    // Holds whose game server stopped renewing them are settled on every internal call and,
    // for a backend no game server calls any more, every little while on this timer.
    void sweepLater() {
        sweep.expires_after(std::chrono::seconds(15));
        sweep.async_wait([this](beast::error_code ec) {
            if (ec) return;
            // Run where requests run: on the first lane, with its database connection.
            try {
                shared->api->settleExpiredHolds(*lanes.front()->store);
            } catch (const std::exception& error) {
                shared->write(std::string("settling expired holds failed: ") + error.what());
            }
            sweepLater();
        });
    }

    std::shared_ptr<Shared> shared;
    std::vector<std::unique_ptr<Lane>> lanes;
    std::vector<std::unique_ptr<Lane>> waiting;
    std::size_t next = 0;
    std::atomic<std::size_t> nextWaiting{0};
    tcp::acceptor acceptor{io()};
    net::steady_timer retry{io()};
    net::steady_timer sweep{io()};
    std::vector<std::thread> threads;
};

BackendServer::BackendServer(BackendSettings settings, LogSink log, std::unique_ptr<SocialVerifier> verifier,
                             Clock clock)
    : shared_(std::make_shared<Shared>(std::move(settings), std::move(log), std::move(verifier), std::move(clock))) {}

BackendServer::~BackendServer() { stop(); }

std::string BackendServer::start() {
    if (runtime_) return "the backend is already running";
    const auto& settings = shared_->settings;
    try {
        if (!shared_->api) {
            const std::string serviceSecret =
                settings.serviceSecretFile.empty() ? std::string() : readServiceSecret(settings.serviceSecretFile);
            shared_->api = std::make_unique<BackendApi>(settings, loadSecret(settings), *shared_->verifier,
                                                        shared_->clock, serviceSecret);
            for (int i = 0; i < threadCount(settings) + kWaitingLanes; ++i) shared_->stores.push_back(openStore(settings));
        }
    } catch (const std::exception& error) {
        return error.what();
    }

    beast::error_code ec;
    const auto address = net::ip::make_address(settings.bind, ec);
    if (ec) return "\"" + settings.bind + "\" is not an IP address";
    auto runtime = std::make_unique<Runtime>(shared_);
    const tcp::endpoint endpoint(address, settings.port);
    auto& acceptor = runtime->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return "cannot listen on " + settings.bind + ":" + std::to_string(settings.port) + ": " + ec.message();
    port_ = acceptor.local_endpoint().port();

    runtime->accept();
    if (!settings.serviceSecretFile.empty()) runtime->sweepLater();
    shared_->stopping = false;
    // Every lane reads, runs and answers the requests of its connections; the waiting lanes run
    // what they are handed.
    for (auto* group : {&runtime->lanes, &runtime->waiting}) {
        for (auto& lane : *group) {
            runtime->threads.emplace_back([io = &lane->io, shared = shared_] {
                // A handler that throws costs its own request, not the backend.
                servers::runGuarded(*io, [&shared](const std::string& what, const servers::LogFields& where) {
                    shared->write("a handler failed: " + what +
                                  (where.connection.empty() ? "" : ", connection " + where.connection));
                });
            });
        }
    }
    runtime_ = std::move(runtime);
    const bool pg = !settings.db.empty() && settings.db.rfind("sqlite:", 0) != 0;
    shared_->write("backend listening on " + settings.bind + ":" + std::to_string(port_) + " with " +
                   (pg ? std::string("PostgreSQL") : std::string("SQLite")));
    return {};
}

void BackendServer::stop() {
    if (!runtime_) return;
    Runtime& rt = *runtime_;
    // In order: no new connections; the requests being run finish and are answered; the open
    // connections close; then the threads stop, and what is left goes while its context exists.
    shared_->stopping = true;
    servers::stopAccepting(rt.io(), rt.acceptor, rt.retry);
    // The last requests are run and their answers written before the connections close.
    shared_->sessions.settle(std::chrono::seconds(2));
    shared_->sessions.closeAll();
    shared_->sessions.settle(std::chrono::seconds(2), true);
    for (auto* group : {&rt.lanes, &rt.waiting}) {
        for (auto& lane : *group) lane->io.stop();
    }
    for (auto& thread : rt.threads) thread.join();
    runtime_.reset();
    shared_->write("backend stopped");
    port_ = 0;
}

}  // namespace bs::backend

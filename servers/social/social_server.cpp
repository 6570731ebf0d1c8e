// Accepting, reading with limits and answering the graph requests.
#include "social_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <optional>
#include <thread>

#include "common/web_origins.h"

namespace bs::social {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, SocialGraph& graph, const LogSink& log)
        : stream_(std::move(socket)), graph_(graph), log_(log) {}

    void run() { read(); }

private:
    void read() {
        // A Beast parser handles a single message, so each request gets a fresh one; buffer_
        // stays, as it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(8 * 1024);
        parser_->body_limit(64 * 1024);
        // This deadline is not renewed before the write, so waiting for the request, reading it
        // and sending the answer share the same 15 seconds.
        stream_.expires_after(std::chrono::seconds(15));
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec) {
            beast::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        const auto& request = parser_->get();
        // The game's page in a browser on this machine exchanges its login code and reads the
        // graph from here: loopback pages get the CORS answers, their preflights included.
        static const servers::WebOrigins loopbackPages;
        const std::string origin(request[http::field::origin]);
        auto cors = loopbackPages.answerHeaders(origin);
        if (request.method() == http::verb::options && !origin.empty()) {
            cors = loopbackPages.preflightHeaders(origin, "GET, POST, OPTIONS", "Authorization, Content-Type");
            auto response = std::make_shared<http::response<http::string_body>>(
                cors.empty() ? http::status::forbidden : http::status::no_content, request.version());
            for (const auto& [name, value] : cors) response->set(name, value);
            response->keep_alive(request.keep_alive());
            response->prepare_payload();
            return write(response);
        }
        GraphRequest call{std::string(request.method_string()), std::string(request.target()),
                          std::string(request[http::field::authorization]), request.body(),
                          std::string(request[http::field::content_type])};
        const GraphReply reply = graph_.handle(call);
        const std::string target(request.target());
        // The query may hold an access token: only the path is logged.
        if (log_) log_("\"" + call.method + " " + target.substr(0, target.find('?')) + "\" " + std::to_string(reply.status));

        auto response = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(reply.status),
                                                                           request.version());
        response->set(http::field::server, "brightstake-social");
        response->set(http::field::content_type, reply.contentType);
        if (!reply.location.empty()) response->set(http::field::location, reply.location);
        for (const auto& [name, value] : cors) response->set(name, value);
        response->keep_alive(request.keep_alive());
        response->body() = reply.body;
        response->prepare_payload();
        write(response);
    }

    void write(std::shared_ptr<http::response<http::string_body>> response) {
        response_ = std::move(response);
        http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code writeError, std::size_t) {
            if (writeError) return;
            if (self->response_->need_eof()) {
                beast::error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->read();
        });
    }

    beast::tcp_stream stream_;
    SocialGraph& graph_;
    const LogSink& log_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<http::response<http::string_body>> response_;
};

}  // namespace

// Members are destroyed in reverse order, so the acceptor goes before the context it is registered
// with.
struct SocialServer::Runtime {
    net::io_context io;
    tcp::acceptor acceptor{io};
    std::thread thread;
    SocialGraph* graph = nullptr;
    const LogSink* log = nullptr;

    void accept() {
        acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;
            if (!ec) std::make_shared<Session>(std::move(socket), *graph, *log)->run();
            accept();
        });
    }
};

SocialServer::SocialServer(SocialGraph& graph, std::string bind, unsigned short port, LogSink log)
    : graph_(graph), bind_(std::move(bind)), requestedPort_(port), log_(std::move(log)) {}

SocialServer::~SocialServer() { stop(); }

std::string SocialServer::start() {
    auto runtime = std::make_unique<Runtime>();
    runtime->graph = &graph_;
    runtime->log = &log_;
    beast::error_code ec;
    const auto address = net::ip::make_address(bind_, ec);
    if (ec) return "\"" + bind_ + "\" is not an IP address";
    const tcp::endpoint endpoint(address, requestedPort_);
    runtime->acceptor.open(endpoint.protocol(), ec);
    if (!ec) runtime->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) runtime->acceptor.bind(endpoint, ec);
    if (!ec) runtime->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return "cannot listen on " + bind_ + ":" + std::to_string(requestedPort_) + ": " + ec.message();
    // With a requested port of 0 the system picks one, so the real number is read back from the
    // socket.
    port_ = runtime->acceptor.local_endpoint().port();
    // The first accept is queued before the thread starts; with no work pending, run() would
    // return at once.
    runtime->accept();
    runtime->thread = std::thread([io = &runtime->io] { io->run(); });
    runtime_ = std::move(runtime);
    return {};
}

void SocialServer::stop() {
    if (!runtime_) return;
    // Stopping abandons outstanding callbacks; reset() then destroys them, and with them the
    // sessions they hold.
    runtime_->io.stop();
    runtime_->thread.join();
    runtime_.reset();
    port_ = 0;
}

}  // namespace bs::social

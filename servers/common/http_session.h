// The HTTP/1.1 connection the backend and the speech service share: a header that must arrive
// within a few seconds, limits on the header and the body, keep-alive, an answer for a request
// that does not parse, one access-log line per answer, and a registry of the open connections
// that keeps a cap on them (dropping whoever has waited longest for a header first when it is
// reached) and closes them all at a stop.
#pragma once

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace bs::servers {

namespace http = boost::beast::http;
using HttpClock = std::chrono::steady_clock;

struct HttpOptions {
    std::size_t headerBytes = 8 * 1024;
    std::size_t bodyBytes = 4 * 1024;
    // From the connection (or the last answer) to a complete header: a client that trickles it
    // or says nothing goes after this.
    HttpClock::duration headerTime = std::chrono::seconds(5);
    // The body once the header is in, and the writing of an answer.
    HttpClock::duration requestTime = std::chrono::seconds(30);
    // Whether the access log shows a target's query (a backend's may hold tokens).
    bool logQuery = true;
};

// The text a log line may quote from a request: bytes outside printable ASCII (and '"' and
// '\\') as \xhh, cut to `limit` characters, so no request can write its own lines into the log.
std::string printableForLog(std::string_view text, std::size_t limit = 300);

class HttpSessionBase;

// Stops a server accepting: the acceptor closed and its retry timer cancelled on the context's own
// thread, waited for (a few seconds at most, should the threads be stuck).
void stopAccepting(boost::asio::io_context& io, boost::asio::ip::tcp::acceptor& acceptor,
                   boost::asio::steady_timer& retry);

// The open connections of one server.
class HttpSessionRegistry {
public:
    explicit HttpSessionRegistry(std::size_t cap = SIZE_MAX) : cap_(cap) {}

    void setCap(std::size_t cap) { cap_ = cap; }
    std::size_t cap() const { return cap_; }
    std::size_t open() const;
    // Open connections waiting for a request's header (idle between requests, or slow).
    std::size_t waiting() const;

    // Room for one more connection: true when there is, or when the connection that has waited
    // longest for its header was let go to make it; false when every one is busy with a request.
    bool makeRoom();
    // Connections let go by makeRoom.
    std::uint64_t dropped() const { return dropped_.load(); }

    // Closes every open connection (a stop); answers under way are cut.
    void closeAll();
    // Waits, at most `limit`, until every open connection waits for a request (none is busy
    // with one) or, with `none`, until no connection is open. True when it came to that.
    bool settle(HttpClock::duration limit, bool none = false) const;

private:
    friend class HttpSessionBase;
    // The list holds plain pointers: a connection takes itself out in its destructor, so no
    // reference to one is ever dropped (and its destructor run) while the mutex is held.
    using Entry = std::list<HttpSessionBase*>::iterator;
    Entry add(HttpSessionBase* session);
    void remove(Entry entry);

    mutable std::mutex mutex_;
    std::list<HttpSessionBase*> sessions_;
    std::size_t count_ = 0;
    std::size_t cap_;
    std::atomic<std::uint64_t> dropped_{0};
};

// What every connection does whatever its answers are made of.
class HttpSessionBase : public std::enable_shared_from_this<HttpSessionBase> {
public:
    // `registry` is held until the connection is gone (it is often a member of what the
    // connection's handlers keep alive).
    HttpSessionBase(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<HttpSessionRegistry> registry,
                    HttpOptions options);
    virtual ~HttpSessionBase();
    HttpSessionBase(const HttpSessionBase&) = delete;
    HttpSessionBase& operator=(const HttpSessionBase&) = delete;

    // Joins the registry and starts reading.
    void start();
    // Closes the connection from any thread.
    void drop();

    const std::string& peer() const { return peer_; }
    const std::string& method() const { return method_; }
    const std::string& target() const { return target_; }
    // The target as the access log shows it.
    std::string loggedTarget() const { return limits_.logQuery ? target_ : target_.substr(0, target_.find('?')); }
    // Since the request was read.
    HttpClock::duration elapsed() const { return HttpClock::now() - started_; }

protected:
    using Request = http::request<http::string_body>;

    // The request in full; the answer is given with the derived class's respond.
    virtual void onRequest(Request&& request) = 0;
    // The answer to a request that does not parse (status 400, 413 or 431).
    virtual void onUnreadable(unsigned status, const std::string& message) = 0;

    boost::beast::tcp_stream& stream() { return stream_; }
    const HttpOptions& limits() const { return limits_; }
    void afterWrite(boost::beast::error_code ec, bool close);
    void shutdownSend();

private:
    friend class HttpSessionRegistry;
    void read();
    void onHeader(boost::beast::error_code ec);
    void onRead(boost::beast::error_code ec);

    boost::beast::tcp_stream stream_;
    std::shared_ptr<HttpSessionRegistry> registry_;
    std::optional<HttpSessionRegistry::Entry> entry_;
    HttpOptions limits_;
    boost::beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string peer_;
    std::string method_;
    std::string target_;
    HttpClock::time_point started_ = HttpClock::now();
    // When it began to wait for a header; zero while it works on a request.
    std::atomic<HttpClock::rep> waitingSince_{0};
    std::atomic<bool> dropping_{false};
};

// A connection whose answers have the body `Body`.
template <class Body>
class HttpSession : public HttpSessionBase {
public:
    using Request = http::request<http::string_body>;
    using Response = http::response<Body>;
    using Self = std::shared_ptr<HttpSession>;
    // The server's part: answer `request` through session->respond, now or later, from any thread.
    using Handler = std::function<void(const Self& session, Request&& request)>;
    // The answer to a request that does not parse.
    using UnreadableAnswer = std::function<Response(unsigned status, const std::string& message)>;
    // One finished access-log line.
    using AccessLog = std::function<void(const std::string& line)>;

    HttpSession(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<HttpSessionRegistry> registry,
                HttpOptions options, Handler handler, UnreadableAnswer unreadable, AccessLog log)
        : HttpSessionBase(std::move(socket), std::move(registry), options),
          handler_(std::move(handler)),
          unreadable_(std::move(unreadable)),
          log_(std::move(log)) {}

    // Sends `response`, logging it with `note`; the connection then reads the next request or
    // closes as the response says.
    void respond(Response response, std::string note = {}) {
        boost::asio::dispatch(stream().get_executor(), [self = self(), response = std::move(response),
                                                        note = std::move(note)]() mutable {
            self->write(std::move(response), note);
        });
    }

protected:
    void onRequest(Request&& request) override { handler_(self(), std::move(request)); }
    void onUnreadable(unsigned status, const std::string& message) override {
        Response response = unreadable_(status, message);
        response.keep_alive(false);
        write(std::move(response), {});
    }

private:
    Self self() { return std::static_pointer_cast<HttpSession>(shared_from_this()); }

    void write(Response&& response, const std::string& note) {
        if (log_) {
            const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(elapsed()).count();
            std::string line = peer() + " \"" + printableForLog(method(), 16) + " " + printableForLog(loggedTarget()) + "\" " +
                               std::to_string(response.result_int()) + " " +
                               std::to_string(response.payload_size().value_or(0)) + " bytes " +
                               std::to_string(ms / 1000) + "." + std::to_string(ms / 100 % 10) + " ms";
            if (!note.empty()) line += " " + printableForLog(note);
            log_(line);
        }
        response_ = std::make_shared<Response>(std::move(response));
        stream().expires_after(limits().requestTime);
        http::async_write(stream(), *response_, [self = self()](boost::beast::error_code ec, std::size_t) {
            const bool close = self->response_->need_eof();
            self->response_.reset();
            self->afterWrite(ec, close);
        });
    }

    Handler handler_;
    UnreadableAnswer unreadable_;
    AccessLog log_;
    std::shared_ptr<Response> response_;
};

}  // namespace bs::servers

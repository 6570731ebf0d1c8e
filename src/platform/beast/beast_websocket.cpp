// A Beast WebSocket client with a receive loop (the socket's I/O thread) and a send loop.
#include "platform/beast/beast_websocket.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace bs::platform {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = net::ip::tcp;
using State = engine::WebSocket::State;

constexpr std::size_t kReadChunk = 4096;
constexpr int kAbnormalClosure = 1006;

struct Address {
    std::string host, port, target;
};

// ws://host[:port][/path]; nothing else is spoken.
std::optional<Address> parseUrl(const std::string& url) {
    const std::string scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    Address a;
    const auto slash = rest.find('/');
    a.target = slash == std::string::npos ? "/" : rest.substr(slash);
    rest = rest.substr(0, slash);
    const auto colon = rest.rfind(':');
    a.host = colon == std::string::npos ? rest : rest.substr(0, colon);
    a.port = colon == std::string::npos ? "80" : rest.substr(colon + 1);
    if (a.host.empty() || a.port.empty()) return std::nullopt;
    return a;
}

// Many producers (the main thread), one consumer (the send loop).
class SendQueue {
public:
    void push(std::string message) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(message));
        }
        wake_.notify_one();
    }
    // Waits for the next message; nullopt once stopped.
    std::optional<std::string> pop() {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopped_ || !queue_.empty(); });
        if (stopped_) return std::nullopt;
        std::string m = std::move(queue_.front());
        queue_.pop_front();
        return m;
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    bool stopped_ = false;
};

class BeastWebSocket : public engine::WebSocket {
public:
    explicit BeastWebSocket(engine::Delivery delivery)
        : WebSocket(std::move(delivery)), work_(net::make_work_guard(io_)), resolver_(io_), ws_(io_) {
        receiveThread_ = std::thread([this] { io_.run(); });
        sendThread_ = std::thread([this] { sendLoop(); });
    }

    ~BeastWebSocket() override {
        abort();
        // The send loop first: a write under way still needs the I/O thread to end.
        sendQueue_.stop();
        sendThread_.join();
        work_.reset();
        io_.stop();
        receiveThread_.join();
    }

    void connect(const std::string& url) override {
        State expected = State::Unconnected;
        if (!state_.compare_exchange_strong(expected, State::Connecting)) {
            postFailed("this socket has already been used; make a new one to connect again");
            return;
        }
        const std::optional<Address> address = parseUrl(url);
        if (!address) {
            state_ = State::Closed;
            postFailed("not a ws:// address: " + url);
            postClosed(kAbnormalClosure, "");
            return;
        }
        // Until the outcome is posted, the connect counts as I/O in flight.
        auto attempt = std::make_shared<engine::IoGate::Ticket>(connectTicket());
        net::post(io_, [this, a = *address, attempt] { startConnect(a, attempt); });
    }

    State state() const override { return state_.load(); }

    void send(std::string text) override { sendQueue_.push(std::move(text)); }

    void close() override {
        State expected = State::Open;
        if (!state_.compare_exchange_strong(expected, State::Closing)) return;
        net::post(io_, [this] {
            ws_.async_close(websocket::close_code::normal, [](beast::error_code) {
                // The read loop sees the end of the handshake and reports the close.
            });
        });
    }

    void abort() override {
        const State before = state_.exchange(State::Aborted);
        if (before == State::Aborted || before == State::Unconnected) return;
        net::post(io_, [this] {
            beast::error_code ignored;
            beast::get_lowest_layer(ws_).close(ignored);
        });
    }

private:
    using Attempt = std::shared_ptr<engine::IoGate::Ticket>;

    bool aborted() const { return state_.load() == State::Aborted; }

    void failConnect(const std::string& what, const beast::error_code& ec, const Attempt& attempt) {
        if (!aborted()) {
            state_ = State::Closed;
            postFailed(what + ": " + ec.message());
            postClosed(kAbnormalClosure, "");
        }
        attempt->end();
    }

    void startConnect(const Address& a, const Attempt& attempt) {
        resolver_.async_resolve(a.host, a.port, [this, a, attempt](beast::error_code ec, tcp::resolver::results_type found) {
            if (ec || aborted()) return failConnect("the game server's address could not be found", ec, attempt);
            net::async_connect(beast::get_lowest_layer(ws_), found,
                               [this, a, attempt](beast::error_code ec2, const tcp::endpoint&) {
                                   if (ec2 || aborted()) return failConnect("the game server could not be reached", ec2, attempt);
                                   handshake(a, attempt);
                               });
        });
    }

    void handshake(const Address& a, const Attempt& attempt) {
        // Outgoing messages go out whole, each as one frame marked as the end of its message.
        ws_.auto_fragment(false);
        ws_.text(true);
        // Incoming messages are gathered whole whatever their size (the connection's owner
        // warns about unusually large ones).
        ws_.read_message_max(0);
        ws_.async_handshake(a.host + ":" + a.port, a.target, [this, attempt](beast::error_code ec) {
            if (ec || aborted()) return failConnect("the game server refused the connection", ec, attempt);
            State expected = State::Connecting;
            if (!state_.compare_exchange_strong(expected, State::Open)) return attempt->end();
            postOpened();
            attempt->end();
            readSome();
        });
    }

    // The receive loop: fragments of up to 4096 bytes gathered until a message is complete.
    void readSome() {
        ws_.async_read_some(incoming_.prepare(kReadChunk), [this](beast::error_code ec, std::size_t n) {
            if (ec) return readEnded(ec);
            incoming_.commit(n);
            if (!ws_.is_message_done()) return readSome();
            if (ws_.got_text()) postReceived(beast::buffers_to_string(incoming_.data()));
            incoming_.consume(incoming_.size());
            readSome();
        });
    }

    void readEnded(const beast::error_code& ec) {
        if (aborted()) return;
        // A message cut short is still handed over as far as it came.
        if (incoming_.size() > 0 && ws_.got_text()) postReceived(beast::buffers_to_string(incoming_.data()));
        incoming_.consume(incoming_.size());
        // Our own close ends the read too, before or after the server's answer arrives.
        const bool ourClose = state_.exchange(State::Closed) == State::Closing;
        if (ourClose && ec != websocket::error::closed) {
            postClosed(static_cast<int>(websocket::close_code::normal), "");
        } else if (ec == websocket::error::closed) {
            const websocket::close_reason& r = ws_.reason();
            postClosed(r.code == websocket::close_code::none ? static_cast<int>(websocket::close_code::normal) : r.code,
                       std::string(r.reason.c_str()));
        } else {
            postFailed("the connection was lost: " + ec.message());
            postClosed(kAbnormalClosure, "");
        }
    }

    // The send loop: one message at a time, each waited for.
    void sendLoop() {
        while (std::optional<std::string> message = sendQueue_.pop()) {
            if (state_.load() != State::Open) {
                postFailed("the connection is not open");
                continue;
            }
            std::promise<beast::error_code> sent;
            std::future<beast::error_code> result = sent.get_future();
            net::post(io_, [this, &message, &sent] {
                ws_.async_write(net::buffer(*message),
                                [&sent](beast::error_code ec, std::size_t) { sent.set_value(ec); });
            });
            // The I/O thread always completes the write (with an error once stopping).
            const beast::error_code ec = result.get();
            if (ec && !aborted()) {
                postFailed("the message could not be sent: " + ec.message());
                abort();
            }
        }
    }

    net::io_context io_;
    net::executor_work_guard<net::io_context::executor_type> work_;
    tcp::resolver resolver_;
    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer incoming_;
    std::atomic<State> state_{State::Unconnected};
    SendQueue sendQueue_;
    std::thread receiveThread_, sendThread_;
};

}  // namespace

std::unique_ptr<engine::WebSocket> BeastWebSockets::create(engine::Delivery delivery) {
    return std::make_unique<BeastWebSocket>(std::move(delivery));
}

}  // namespace bs::platform

// The transport side of a connection: HTTP or WebSocket, reading, the bounded send queue,
// time-outs and closing. What the messages mean is connection_messages.cpp.
#include "connection.h"

#include "cluster_relay.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "common/guarded_run.h"
#include "table.h"

#include <unistd.h>

#include <ctime>

namespace bs::game {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

// Lets settings hold fractions: 0.5 becomes 500 milliseconds in the clock's own ticks.
std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

asio::io_context* contextOf(const asio::any_io_executor& executor) {
    const auto* target = executor.target<asio::io_context::executor_type>();
    return target != nullptr ? &target->context() : nullptr;
}

// A server's text frame: unmasked, in one piece.
void appendFrame(std::string& out, const std::string& payload) {
    const std::size_t size = payload.size();
    out.push_back(static_cast<char>(0x81));
    if (size < 126) {
        out.push_back(static_cast<char>(size));
    } else if (size <= 0xFFFF) {
        out.push_back(static_cast<char>(126));
        out.push_back(static_cast<char>(size >> 8));
        out.push_back(static_cast<char>(size & 0xFF));
    } else {
        out.push_back(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((size >> shift) & 0xFF));
    }
    out.append(payload);
}

// One write gathers what is queued up to about this much.
constexpr std::size_t kGatherBytes = 64 * 1024;

}  // namespace

Connection::Connection(asio::ip::tcp::socket&& socket, ServerShared& shared)
    : ws_(std::move(socket)), shared_(shared), metrics_(shared.metrics), tokens_(shared.settings.rateBurst),
      lastRefill_(std::chrono::steady_clock::now()), lastHeard_(lastRefill_) {
    home_.store(contextOf(ws_.get_executor()));
    probeTimer_.emplace(ws_.get_executor());
    keepAlive_.emplace(ws_.get_executor());
    beast::error_code ec;
    const auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
    peer_ = ec ? "?" : remote.address().to_string() + ":" + std::to_string(remote.port());
}

Connection::~Connection() {
    if (open_) metrics_.connections.fetch_sub(1);
}

void Connection::start() {
    asio::post(*home_.load(), [self = shared_from_this()] { self->readRequest(); });
}

void Connection::readRequest() {
    parser_.emplace();
    parser_->header_limit(8 * 1024);
    parser_->body_limit(1024);
    // One deadline covers the whole request, so a client that sends its headers a byte at a time
    // does not extend it.
    beast::get_lowest_layer(ws_).expires_after(seconds(shared_.settings.handshakeSeconds));
    http::async_read(ws_.next_layer(), buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRequest(ec); });
}

void Connection::onRequest(beast::error_code ec) {
    if (ec) return;  // a client that never finished asking: nothing to answer
    if (!websocket::is_upgrade(parser_->get())) return answerHttp();
    // A browser says which page opens the socket; a page the server does not know is refused.
    if (const auto origin = parser_->get()[http::field::origin];
        !origin.empty() && !shared_.settings.webOrigins.allows(std::string_view(origin.data(), origin.size()))) {
        note(Refused::BadFields, "a page of origin " + std::string(origin.substr(0, 100)) + " may not connect");
        return answerHttp(http::status::forbidden, "This page may not connect to the game server.\n");
    }
    if (shared_.metrics.connections.load() >= static_cast<std::int64_t>(shared_.settings.maxConnections)) {
        note(Refused::Room, "too many connections");
        return closeNow();
    }
    beast::get_lowest_layer(ws_).expires_never();
    // The idle time is kept by the connection's own timer (armKeepAlive), and the pings go out
    // between the gathered writes, never in the middle of one.
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = seconds(shared_.settings.handshakeSeconds);
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    // The size limit is kept here rather than by the stream: the stream's own limit ends the
    // connection with the rest of the message unread, and the reset that follows can overtake
    // the close frame that says why.
    ws_.read_message_max(0);
    ws_.text(true);
    ws_.async_accept(parser_->release(), [self = shared_from_this()](beast::error_code e) { self->onAccepted(e); });
}

std::string Connection::healthText(bool& ready) const {
    const bool draining = isDraining();
    ready = !draining;
    return std::string(R"({"status":")") + (draining ? "draining" : "ok") + R"(","live":true,"ready":)" +
           (ready ? "true" : "false") + R"(,"connections":)" + std::to_string(shared_.metrics.connections.load()) +
           R"(,"tables":)" + std::to_string(shared_.metrics.tables.load()) +
           (shared_.settings.backendUrl.empty() ? R"(,"backend":"none")" : R"(,"backend":"ledger")") + "}\n";
}

void Connection::answerHttp(std::optional<http::status> refusal, std::string_view why) {
    const auto& request = parser_->get();
    auto response = std::make_shared<http::response<http::string_body>>();
    response->version(request.version());
    response->keep_alive(false);
    const std::string_view target(request.target().data(), request.target().size());
    const bool post = request.method() == http::verb::post;
    auto answer = [&](http::status status, const char* type, std::string body) {
        response->result(status);
        response->set(http::field::content_type, type);
        response->body() = std::move(body);
    };
    if (refusal) {
        answer(*refusal, "text/plain", std::string(why));
    } else if (target == "/drain") {
        // Taking a node out of service is the operator's, from the machine itself.
        beast::error_code ec;
        const auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
        if (!post) {
            answer(http::status::method_not_allowed, "text/plain", "Use POST here.\n");
            response->set(http::field::allow, "POST");
        } else if (ec || !remote.address().is_loopback()) {
            answer(http::status::forbidden, "text/plain", "Draining is asked for from the server's own machine.\n");
        } else {
            if (shared_.drain) shared_.drain();
            answer(http::status::ok, "application/json", R"({"draining":true})" "\n");
        }
    } else if (request.method() != http::verb::get) {
        answer(http::status::method_not_allowed, "text/plain", "Only GET is served here.\n");
        response->set(http::field::allow, "GET");
    } else if (target == "/health" || target == "/health/live") {
        // Alive while it answers, draining or not.
        bool ready = false;
        answer(http::status::ok, "application/json", healthText(ready));
    } else if (target == "/health/ready") {
        bool ready = false;
        std::string body = healthText(ready);
        answer(ready ? http::status::ok : http::status::service_unavailable, "application/json", std::move(body));
    } else if (target == "/metrics") {
        answer(http::status::ok, "text/plain; version=0.0.4", shared_.metrics.prometheusText());
    } else {
        answer(http::status::not_found, "text/plain",
               "Not found. The game is served over WebSocket; /health, /health/live, /health/ready and /metrics over HTTP.\n");
    }
    response->prepare_payload();
    response_ = response;
    http::async_write(ws_.next_layer(), *response_, [self = shared_from_this()](beast::error_code, std::size_t) {
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    });
}

servers::LogFields Connection::logFields() const {
    servers::LogFields fields;
    fields.connection = peer_;
    fields.player = serverId_;
    if (table_) fields.table = std::to_string(table_->config().id);
    return fields;
}

void Connection::onAccepted(beast::error_code ec) {
    if (ec) return;
    open_ = true;
    // Pongs (and pings) count as hearing from the peer.
    ws_.control_callback([this](websocket::frame_type, beast::string_view) { lastHeard_ = std::chrono::steady_clock::now(); });
    shared_.metrics.connections.fetch_add(1);
    shared_.metrics.connectionsTotal.fetch_add(1);
    shared_.registerConnection(shared_from_this());
    armKeepAlive();
    readMessage();
}

void Connection::armKeepAlive() {
    // As the idle time goes: a peer quiet for half of it is pinged, and one that has not been
    // heard from half of it after the ping is closed.
    const auto half = seconds(shared_.settings.idleSeconds) / 2;
    const auto now = std::chrono::steady_clock::now();
    auto wait = half;
    if (!keepAlivePing_) wait = std::max(half - (now - lastHeard_), std::chrono::steady_clock::duration(std::chrono::milliseconds(10)));
    keepAlive_->expires_after(wait);
    keepAlive_->async_wait([self = shared_from_this()](beast::error_code ec) {
        // (A timer of the context the connection has left is let go: the new one runs.)
        if (ec || self->finished_ || !self->atHomeNow()) return;
        const auto half = seconds(self->shared_.settings.idleSeconds) / 2;
        const auto now = std::chrono::steady_clock::now();
        if (self->keepAlivePing_ && self->lastHeard_ >= *self->keepAlivePing_) self->keepAlivePing_.reset();
        if (self->keepAlivePing_ && now - *self->keepAlivePing_ >= half) {
            self->shared_.metrics.idleTimeouts.fetch_add(1);
            self->note(Refused::Count, "silent past the idle time, closed");
            self->finish();
            return self->closeNow();
        }
        if (!self->keepAlivePing_ && now - self->lastHeard_ >= half && !self->closing_) {
            self->keepAlivePing_ = now;
            self->pingWanted_ = true;
            if (!self->writing_) self->writeNext();
        }
        self->armKeepAlive();
    });
}

void Connection::readMessage() {
    // A message is read a piece at a time, never more than one byte past the limit.
    const std::size_t room = shared_.settings.maxMessageBytes + 1 - buffer_.size();
    reading_ = true;
    ws_.async_read_some(buffer_, room, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onMessage(ec); });
}

void Connection::onMessage(beast::error_code ec) {
    reading_ = false;
    if (ec) {
        if (ec == beast::error::timeout) {
            shared_.metrics.idleTimeouts.fetch_add(1);
            note(Refused::Count, "silent past the idle time, closed");
        }
        return finish();
    }
    if (buffer_.size() > shared_.settings.maxMessageBytes) {
        refuse(Refused::Oversized, "", "a message above " + std::to_string(shared_.settings.maxMessageBytes) + " bytes", false);
        buffer_.clear();
        // No more reads: the close reads the rest of the message away while it waits for the
        // peer's close frame (or the handshake time), so the peer is told 1009 before the end.
        closeCode_ = websocket::close_code::too_big;
        closing_ = true;
        queue_.clear();
        if (!writing_) writeNext();
        return;
    }
    if (!ws_.is_message_done()) return readMessage();
    shared_.metrics.messagesIn.fetch_add(1, std::memory_order_relaxed);
    lastHeard_ = std::chrono::steady_clock::now();
    // Should the message's handling throw, the log names this connection and its table, and
    // the connection is let go (its seat waits out the grace time) rather than left half-read.
    const servers::HandlerScope scope(peer_, table_ ? std::to_string(table_->config().id) : std::string(),
                                      [weak = weak_from_this()] {
                                          const auto self = weak.lock();
                                          if (!self) return;
                                          self->atHome([self] {
                                              self->finish();
                                              self->closeNow();
                                          });
                                      });
    if (admit()) {
        if (!ws_.got_text()) {
            refuse(Refused::Malformed, "", "a binary message");
        } else {
            const auto data = buffer_.data();
            handle(std::string_view(static_cast<const char*>(data.data()), data.size()));
        }
    }
    buffer_.consume(buffer_.size());
    // Moving to a table's context, the next read starts there.
    if (!finished_ && !move_ && !moving_) readMessage();
}

bool Connection::admit() {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    // Tokens grow with the time passed, up to the burst size. At a rate of 10 and a burst of 20,
    // an empty bucket holds 5 tokens after half a second, and after a minute it holds 20, not 600.
    tokens_ = std::min(shared_.settings.rateBurst, tokens_ + elapsed * shared_.settings.rateLimit);
    if (tokens_ >= 1) {
        tokens_ -= 1;
        return true;
    }
    shared_.metrics.refused(Refused::Flood);
    note(Refused::Flood, "sending faster than " + std::to_string(static_cast<int>(shared_.settings.rateLimit)) +
                             " messages a second; the excess is dropped");
    if (closing_) return false;
    if (++floodDrops_ >= shared_.settings.floodDisconnect) {
        shared_.log("connection " + peer_ + ": closed for flooding");
        closing_ = true;
        queue_.clear();
        // With a write under way, its handler reaches writeNext() and closes with a close frame;
        // otherwise the socket is shut at once without one.
        if (!writing_) closeNow();
    } else if (table_ && !serverId_.empty()) {
        // A dropped bet was already on the client's layout: the table's state brings it back
        // (one table_info for a whole burst).
        table_->resync(serverId_);
    }
    return false;
}

void Connection::finish() {
    if (finished_) return;
    finished_ = true;
    if (!serverId_.empty()) {
        shared_.lobby.unbind(serverId_, this);
        if (table_) table_->detach(serverId_, this);
        if (!remoteTable_.empty() && shared_.lobby.relay()) {
            shared_.lobby.relay()->toTable(remoteTable_, serverId_, protocol::Json{{"op", "detach"}});
        }
    }
    if (claim_) shared_.lobby.unbind(claim_->server_id, this);
    claim_.reset();
    table_.reset();
    queue_.clear();
    move_.reset();
    probeTimer_->cancel();
    keepAlive_->cancel();
}

bool Connection::atHomeNow() const { return home_.load()->get_executor().running_in_this_thread(); }

void Connection::atHome(std::function<void()> work) {
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.push_back(std::move(work));
        if (inboxPosted_) return;
        inboxPosted_ = true;
    }
    asio::post(*home_.load(), [self = shared_from_this()] { self->drainInbox(); });
}

void Connection::drainInbox() {
    // Posted before a move, it runs where the connection was: it follows it.
    if (!atHomeNow()) return asio::post(*home_.load(), [self = shared_from_this()] { self->drainInbox(); });
    {
        std::lock_guard lock(inboxMutex_);
        running_.swap(inbox_);
        inboxPosted_ = false;
    }
    // (A move asked for by one of these happens in a handler of its own, after them.)
    for (auto& work : running_) work();
    running_.clear();
}

void Connection::deliver(Text message) {
    // From the table's own thread (a seated connection's table) it is queued at once.
    if (atHomeNow()) return push(std::move(message));
    atHome([self = shared_from_this(), message = std::move(message)]() mutable { self->push(std::move(message)); });
}

void Connection::goTo(const std::shared_ptr<Table>& table, std::function<void()> then) {
    asio::io_context* target = contextOf(table->executor());
    // A connection with a read under way (a claim granted meanwhile) stays where it is: it is
    // only slower, its table's messages cross threads.
    if (target == nullptr || target == home_.load() || reading_ || finished_ || closing_ || moving_) return then();
    move_ = Move{target, std::move(then)};
    if (!writing_) scheduleMove();
}

void Connection::scheduleMove() {
    // A handler of its own: once the socket is handed over, nothing here may touch the
    // connection, and the handler that asked (reading a message, say) still has work to finish.
    asio::post(*home_.load(), [self = shared_from_this()] {
        if (self->move_ && !self->writing_ && !self->moving_) self->moveHome();
    });
}

void Connection::moveHome() {
    Move move = std::move(*move_);
    move_.reset();
    auto& socket = beast::get_lowest_layer(ws_).socket();
    beast::error_code ec;
    const auto protocol = socket.local_endpoint(ec).protocol();
    int fd = -1;
    if (!ec) fd = socket.release(ec);
    beast::tcp_stream::socket_type moved(move.to->get_executor());
    if (!ec) {
        moved.assign(protocol, fd, ec);
        if (ec) ::close(fd);
    }
    if (ec) {
        // The peer is gone already: so is the connection.
        finish();
        return closeNow();
    }
    socket = std::move(moved);
    keepAlive_->cancel();
    probeTimer_->cancel();
    keepAlive_.emplace(*move.to);
    probeTimer_.emplace(*move.to);
    moving_ = true;
    home_.store(move.to);
    asio::post(*move.to, [self = shared_from_this(), then = std::move(move.then)] { self->arrived(then); });
}

void Connection::arrived(const std::function<void()>& then) {
    moving_ = false;
    if (finished_) return;
    armKeepAlive();
    if (probing_) armProbe();
    then();
    if (!finished_) readMessage();
    if (!writing_) writeNext();
}

void Connection::push(Text message) {
    if (!open_ || finished_ || closing_ || dropped_) return;
    if (queue_.size() >= shared_.settings.sendQueueLimit) {
        dropped_ = true;
        // A reader this far behind would only fall further; it is let go.
        shared_.metrics.sendQueueDrops.fetch_add(1);
        shared_.log("connection " + peer_ + ": reads too slowly (" + std::to_string(queue_.size()) +
                    " messages waiting), dropped");
        queue_.clear();
        return closeNow();
    }
    queue_.push_back(std::move(message));
    // What the rest of this handler queues goes in the same write.
    if (writing_ || flushPosted_) return;
    flushPosted_ = true;
    asio::post(*home_.load(), [self = shared_from_this()] { self->flush(); });
}

void Connection::flush() {
    if (!atHomeNow()) return asio::post(*home_.load(), [self = shared_from_this()] { self->flush(); });
    flushPosted_ = false;
    if (!writing_) writeNext();
}

void Connection::writeNext() {
    if (moving_) return;  // the new context carries on
    if (move_) {
        writing_ = false;
        return scheduleMove();
    }
    if (pingWanted_ && !finished_) {
        // A ping is a write of its own: it goes between messages.
        pingWanted_ = false;
        writing_ = true;
        ws_.async_ping({}, [self = shared_from_this()](beast::error_code ec) {
            self->writing_ = false;
            if (!ec) self->writeNext();
        });
        return;
    }
    if (queue_.empty()) {
        writing_ = false;
        if (closing_ && !finished_) {
            writing_ = true;
            ws_.async_close(closeCode_, [self = shared_from_this()](beast::error_code) {
                self->writing_ = false;
                self->finish();
            });
        }
        return;
    }
    // Every queued message, each its own frame, in one write (the bytes are ours: the queue may
    // be cleared while they go out).
    writing_ = true;
    out_.clear();
    std::int64_t frames = 0;
    while (!queue_.empty() && (frames == 0 || out_.size() + queue_.front()->size() <= kGatherBytes)) {
        appendFrame(out_, *queue_.front());
        queue_.pop_front();
        ++frames;
    }
    asio::async_write(beast::get_lowest_layer(ws_).socket(), asio::buffer(out_),
                      [self = shared_from_this(), frames](beast::error_code ec, std::size_t) {
                          if (ec) {
                              self->writing_ = false;
                              self->queue_.clear();
                              // A move waiting for this write will not happen: nor will the read it held back.
                              if (self->move_) {
                                  self->finish();
                                  self->closeNow();
                              }
                              return;
                          }
                          self->shared_.metrics.messagesOut.fetch_add(frames, std::memory_order_relaxed);
                          self->writeNext();
                      });
}

void Connection::drop() {
    atHome([self = shared_from_this()] { self->closeNow(); });
}

void Connection::closeNow() {
    beast::error_code ignored;
    // Sends no close frame and releases nothing itself. Errors are ignored because the peer may
    // have closed first.
    beast::get_lowest_layer(ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

void Connection::seated(std::shared_ptr<Table> table) {
    atHome([self = shared_from_this(), table = std::move(table)]() mutable {
        if (self->finished_) {
            // The connection went while the seat was being given: the seat starts its grace time.
            if (table && !self->serverId_.empty()) table->detach(self->serverId_, self.get());
            return;
        }
        self->table_ = std::move(table);
    });
}

void Connection::seatedAt(const std::string& tableKey) {
    asio::post(ws_.get_executor(), [self = shared_from_this(), tableKey] {
        if (self->finished_) {
            if (!tableKey.empty() && self->shared_.lobby.relay()) {
                self->shared_.lobby.relay()->toTable(tableKey, self->serverId_, protocol::Json{{"op", "detach"}});
            }
            return;
        }
        self->remoteTable_ = tableKey;
    });
}

void Connection::seatWaiting(const std::shared_ptr<Table>& table) {
    asio::post(ws_.get_executor(), [self = shared_from_this(), table] {
        if (self->finished_ || self->table_ || self->serverId_.empty()) return;
        // Seated through the relay at the table this node has now taken over: the seat is here.
        if (!self->remoteTable_.empty() && self->remoteTable_ != Lobby::clusterKey(table->config())) return;
        self->remoteTable_.clear();
        table->reattach(self->serverId_, self, self->reconnectKey_, self->proven_);
    });
}

void Connection::tableMoved(const std::string& tableKey) {
    asio::post(ws_.get_executor(), [self = shared_from_this(), tableKey] {
        if (self->finished_ || self->table_ || self->serverId_.empty() || self->remoteTable_ != tableKey) return;
        // The table's new owner keeps the seat: it is asked for back, as a reconnecting client would.
        if (ClusterRelay* relay = self->shared_.lobby.relay()) {
            relay->toTable(tableKey, self->serverId_,
                           protocol::Json{{"op", "reattach"}, {"reconnect_key", self->reconnectKey_},
                                          {"session_token", self->sessionToken_}});
        }
    });
}

void Connection::stamp() {
    atHome([self = shared_from_this()] {
        // Our time in the client's own form and on its clock; a client whose timestamp could not
        // be read gets none rather than a time it would misread as late.
        if (!self->clientClock_) return;
        ZoResponse::TimeStamp stamp;
        stamp.timestamp = self->clientClock_->format(static_cast<std::int64_t>(std::time(nullptr)));
        self->push(std::make_shared<const std::string>(protocol::encode(stamp)));
    });
}

void Connection::probe() {
    atHome([self = shared_from_this()] {
        if (!self->open_ || self->finished_ || self->probing_) return;
        self->probing_ = true;
        self->probeAsked_ = std::chrono::steady_clock::now();
        self->pingWanted_ = true;
        if (!self->writing_) self->writeNext();
        self->armProbe();
    });
}

void Connection::armProbe() {
    probeTimer_->expires_at(probeAsked_ + seconds(shared_.settings.probeSeconds));
    probeTimer_->async_wait([self = shared_from_this()](beast::error_code ec) {
        // (A timer of the context the connection has left is let go: the new one runs.)
        if (ec || !self->atHomeNow()) return;
        self->probing_ = false;
        if (self->finished_ || self->lastHeard_ >= self->probeAsked_) return;
        self->shared_.metrics.idleTimeouts.fetch_add(1);
        self->shared_.log("connection " + self->peer_ + ": did not answer a ping while its player connected again, closed");
        self->closeNow();
    });
}

void Connection::claimGranted(const std::string& serverId) {
    atHome([self = shared_from_this(), serverId] {
        const bool wanted = !self->finished_ && self->claim_ && self->claim_->server_id == serverId && self->serverId_.empty();
        if (!wanted) {
            // Gone or become somebody else meanwhile: the id passes on or is freed.
            self->shared_.lobby.unbind(serverId, self.get());
            return;
        }
        const ZoRequest::SetPlayerInfo info = *self->claim_;
        self->claim_.reset();
        self->completeIdentity(info, false);
    });
}

void Connection::close(std::string_view reason) {
    atHome([self = shared_from_this(), reason = std::string(reason)] {
        if (self->finished_ || self->closing_ || !self->open_) return;
        self->shared_.log("connection " + self->peer_ + ": closing, " + reason);
        self->closing_ = true;
        if (!self->writing_) self->writeNext();
    });
}

}  // namespace bs::game

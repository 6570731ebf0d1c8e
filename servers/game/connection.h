// One client connection: the HTTP request it opens with (a WebSocket upgrade, or GET /health and
// /metrics), then the WebSocket with its framing, limits, identity and the messages it sends.
#pragma once

#include <atomic>
#include <bitset>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "common/json_log.h"
#include "client_clock.h"
#include "lobby.h"
#include "metrics.h"
#include "multiplayer/net/zo_codec.h"

namespace bs::game {

// What every connection shares; it outlives them all.
struct ServerShared {
    const GameSettings& settings;
    Metrics& metrics;
    Lobby& lobby;
    std::function<void(const std::string&)> log;
    std::function<void(const std::shared_ptr<class Connection>&)> registerConnection;
    const std::atomic<bool>* draining = nullptr;  // no new seats: the node is on its way out
    std::function<void()> drain;
    std::function<void(const std::string&, const servers::LogFields&)> logWith;  // a line about one connection
};

// A connection lives on one network thread's io_context; sitting down at a table moves it to
// the table's (the socket is handed over between reads), so the table and its seats share a
// thread. What other threads ask of it is queued in order and run on its own thread.
class Connection : public SeatLink, public std::enable_shared_from_this<Connection> {
public:
    Connection(asio::ip::tcp::socket&& socket, ServerShared& shared);
    ~Connection() override;

    void start();
    // Closes the socket at once, from any thread (the last step of a stop).
    void drop();

    // SeatLink
    void deliver(Text message) override;
    void seated(std::shared_ptr<Table> table) override;
    void stamp() override;
    void close(std::string_view reason) override;
    void probe() override;
    void claimGranted(const std::string& serverId) override;
    void seatedAt(const std::string& tableKey) override;
    void seatWaiting(const std::shared_ptr<Table>& table) override;
    void tableMoved(const std::string& tableKey) override;

private:
    void readRequest();
    void onRequest(boost::beast::error_code ec);
    // The answer to a plain HTTP request, or the refusal of an upgrade with that status.
    void answerHttp(std::optional<boost::beast::http::status> refusal = std::nullopt, std::string_view why = {});
    std::string healthText(bool& ready) const;
    bool isDraining() const { return shared_.draining != nullptr && shared_.draining->load(); }
    servers::LogFields logFields() const;
    void onAccepted(boost::beast::error_code ec);
    void readMessage();
    void onMessage(boost::beast::error_code ec);
    void finish();

    void push(Text message);
    void flush();
    void writeNext();
    void closeNow();

    // Runs `work` on the connection's own thread, after what other threads asked before it.
    void atHome(std::function<void()> work);
    void drainInbox();
    bool atHomeNow() const;
    // Runs `then` once the connection lives on the table's context, moving it there first when
    // it can (between messages, with nothing being written).
    void goTo(const std::shared_ptr<Table>& table, std::function<void()> then);
    void scheduleMove();
    void moveHome();
    void arrived(const std::function<void()>& then);
    void armKeepAlive();
    void armProbe();

    bool admit();
    void handle(std::string_view text);
    void refuse(Refused kind, std::string_view request, const std::string& why, bool answer = true);
    void note(Refused kind, const std::string& why);
    void reply(const protocol::Json& message);

    void onSetPlayerInfo(const protocol::Json& json);
    void completeIdentity(const ZoRequest::SetPlayerInfo& info, bool proven);
    void onJoin(const protocol::Json& json, const std::string& type);
    void onCreatePrivate(const protocol::Json& json);
    void onBet(const protocol::Json& json);
    bool namesAnotherSeat(const protocol::Json& json) const;
    void leaveTable();
    // Several nodes (the relay): a request for the table another node plays, and a join there.
    void relayRequest(const std::string& type, const protocol::Json& json);
    bool relayJoin(const std::string& tableKey, const std::string& type);

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    ServerShared& shared_;
    // The server's metrics outlive the shared parts: a connection still open when the threads
    // stop goes with its context, after the lobby and the shared parts have gone.
    Metrics& metrics_;
    std::string peer_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> response_;

    bool open_ = false;       // the WebSocket handshake is done
    bool finished_ = false;
    bool writing_ = false;
    bool closing_ = false;    // a close frame goes out once the queue has drained
    bool dropped_ = false;    // let go for reading too slowly: nothing more is queued
    bool reading_ = false;    // a read is under way
    bool flushPosted_ = false;
    boost::beast::websocket::close_code closeCode_ = boost::beast::websocket::close_code::going_away;
    std::deque<Text> queue_;
    std::string out_;         // the frames of one write, gathered (the buffer is kept)

    std::atomic<asio::io_context*> home_{nullptr};
    std::mutex inboxMutex_;
    std::vector<std::function<void()>> inbox_;
    std::vector<std::function<void()>> running_;
    bool inboxPosted_ = false;
    struct Move {
        asio::io_context* to = nullptr;
        std::function<void()> then;
    };
    std::optional<Move> move_;  // asked for, waiting for the write under way
    bool moving_ = false;       // handed over, not yet running on the new context

    double tokens_ = 0;
    std::chrono::steady_clock::time_point lastRefill_;
    int floodDrops_ = 0;
    int wrongCodes_ = 0;      // private-room codes that opened nothing
    std::bitset<static_cast<std::size_t>(Refused::Count)> logged_;

    std::string serverId_;     // bound by "set_player_info"
    bool proven_ = false;      // by a signed session token
    std::string sessionToken_; // the player's, for the ledger's hold of its chips
    // Sent in "valid_info" and kept by the client for its run: the key to a seat of this
    // player that waits out its grace time.
    std::string reconnectKey_;
    ServerPlayer profile_;
    std::optional<ClientClock> clientClock_;  // the client's own date form and clock
    std::shared_ptr<Table> table_;
    std::string remoteTable_;  // the cluster key of the table another node seats this player at

    // A refused claim on a player another connection holds, granted when that one goes.
    std::optional<ZoRequest::SetPlayerInfo> claim_;
    bool pingWanted_ = false;
    bool probing_ = false;
    std::chrono::steady_clock::time_point lastHeard_;
    std::chrono::steady_clock::time_point probeAsked_;
    std::optional<asio::steady_timer> probeTimer_;
    std::optional<asio::steady_timer> keepAlive_;  // pings a quiet peer, closes a silent one
    std::optional<std::chrono::steady_clock::time_point> keepAlivePing_;  // sent, not yet answered
};

}  // namespace bs::game

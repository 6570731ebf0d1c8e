// The WebSocket seam: an event-driven client whose events arrive on the main thread.
//
//   socket = services().sockets->create();          // for the current engine
//   socket->opened.connect(this, [this] { ... });   // events end with their receiver
//   socket->received.connect(this, [this](const std::string& text) { ... });
//   socket->connect("ws://host:5566");               // returns at once
//   socket->send(text);                              // queued; never blocks
//
// A back end moves the bytes on its own threads and posts every event (open, message, close,
// error) to the queue of the engine the socket was made for, so handlers run during a later
// frame; none runs after the socket object has gone. While a connect is under way it counts
// as I/O in flight, so a simulated clock waits for its outcome; an open socket with nothing to
// say holds nothing up.
#pragma once

#include <memory>
#include <string>

#include "engine/main_thread.h"
#include "engine/signal.h"

namespace bs::engine {

class WebSocket {
public:
    enum class State { Unconnected, Connecting, Open, Closing, Closed, Aborted };

    virtual ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting to a ws:// address and returns at once: opened, or failed then
    // closed, follows. A socket connects once; make a new one to connect again.
    virtual void connect(const std::string& url) = 0;
    // Safe from any thread.
    virtual State state() const = 0;
    // Queues one text message, sent whole as one frame. A message that cannot be sent (the
    // socket not open, or the send failing) is lost and reported through `failed`.
    virtual void send(std::string text) = 0;
    // The closing handshake with status 1000; `closed` follows.
    virtual void close() = 0;
    // Drops the connection at once; nothing more is delivered.
    virtual void abort() = 0;

    Signal<> opened;
    // One whole text message; binary messages are not delivered.
    Signal<const std::string&> received;
    // The connection has ended: the close status (1006 when it was lost without one) and reason.
    Signal<int, const std::string&> closed;
    Signal<const std::string&> failed;

    static const char* stateName(State state);

protected:
    explicit WebSocket(Delivery delivery);

    // For back ends, from any thread: each event is handed to the main thread and fired there
    // unless this socket has gone by then.
    void postOpened();
    void postReceived(std::string text);
    void postClosed(int code, std::string reason);
    void postFailed(std::string error);
    // Counts a connect as I/O in flight until its outcome is posted (main thread).
    IoGate::Ticket connectTicket() const { return delivery_.ticket(); }

private:
    void post(std::function<void(WebSocket&)> event);

    Delivery delivery_;
    // Posted events hold this weakly; it goes with the socket.
    std::shared_ptr<WebSocket*> self_;
};

class WebSocketFactory {
public:
    virtual ~WebSocketFactory() = default;
    // A socket whose events go to `delivery`.
    virtual std::unique_ptr<WebSocket> create(Delivery delivery) = 0;
    // A socket whose events go to the current engine (call on the main thread).
    std::unique_ptr<WebSocket> create();
};

}  // namespace bs::engine

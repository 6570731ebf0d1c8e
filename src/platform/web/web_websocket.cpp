// One browser WebSocket per engine socket.
#include "platform/web/web_websocket.h"

#include <emscripten/websocket.h>

#include <optional>
#include <string>

namespace bs::platform {
namespace {

// Gives the engine one browser socket behind its own WebSocket interface. connect creates the
// socket and registers the four static callbacks with this object as their user data; they cast it
// back, update state_ and post the event through the base class. state_ decides which calls are
// accepted, and a non-zero socket_ means the browser's handle is held. An object serves one
// connection, since nothing sets state_ back to Unconnected.
class WebSocketClient final : public engine::WebSocket {
public:
    explicit WebSocketClient(engine::Delivery delivery) : engine::WebSocket(std::move(delivery)) {}
    ~WebSocketClient() override { release(); }

    void connect(const std::string& url) override {
        if (state_ != State::Unconnected) return;
        state_ = State::Connecting;
        // Held while the attempt is undecided. Refusal, opening, closing and release each end it,
        // so after an opening it is ended a second time.
        ticket_ = connectTicket();
        EmscriptenWebSocketCreateAttributes attr;
        emscripten_websocket_init_create_attributes(&attr);
        attr.url = url.c_str();
        attr.protocols = nullptr;
        attr.createOnMainThread = EM_TRUE;
        const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attr);
        // socket_ stays 0 here, so later calls to close and release do nothing. The failure is
        // posted before the close, the order in which a browser reports a broken connection.
        if (socket <= 0) {
            state_ = State::Closed;
            postFailed("the browser refused the address " + url);
            postClosed(1006, "");
            ticket_.end();
            return;
        }
        socket_ = socket;
        emscripten_websocket_set_onopen_callback(socket_, this, &WebSocketClient::onOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, &WebSocketClient::onMessage);
        emscripten_websocket_set_onerror_callback(socket_, this, &WebSocketClient::onError);
        emscripten_websocket_set_onclose_callback(socket_, this, &WebSocketClient::onClose);
    }

    State state() const override { return state_; }

    void send(std::string text) override {
        // Nothing is queued: text sent while still connecting is dropped and reported.
        if (state_ != State::Open || socket_ <= 0) {
            postFailed("a message was lost: the socket is not open");
            return;
        }
        if (emscripten_websocket_send_utf8_text(socket_, text.c_str()) != EMSCRIPTEN_RESULT_SUCCESS)
            postFailed("a message could not be sent");
    }

    void close() override {
        if (socket_ <= 0 || (state_ != State::Open && state_ != State::Connecting)) return;
        // The callbacks stay registered, so onClose later sets Closed and posts the end.
        state_ = State::Closing;
        emscripten_websocket_close(socket_, 1000, "");
    }

    void abort() override {
        // Unlike close, this posts no closing event, because release removes the callbacks first.
        state_ = State::Aborted;
        release();
    }

private:
    // Lets go of the browser's socket; none of its events reaches this object afterwards.
    void release() {
        // Makes a second release harmless, as when the destructor follows abort.
        if (socket_ <= 0) return;
        emscripten_websocket_set_onopen_callback(socket_, nullptr, nullptr);
        emscripten_websocket_set_onmessage_callback(socket_, nullptr, nullptr);
        emscripten_websocket_set_onerror_callback(socket_, nullptr, nullptr);
        emscripten_websocket_set_onclose_callback(socket_, nullptr, nullptr);
        emscripten_websocket_close(socket_, 1000, "");
        emscripten_websocket_delete(socket_);
        socket_ = 0;
        ticket_.end();
    }

    static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto* s = static_cast<WebSocketClient*>(self);
        // A close() made while connecting has already set Closing; a late opening must not turn
        // that back into Open.
        if (s->state_ == State::Connecting) s->state_ = State::Open;
        s->postOpened();
        s->ticket_.end();
        return EM_TRUE;
    }
    static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        auto* s = static_cast<WebSocketClient*>(self);
        // Text frames carry their terminating zero; binary messages are not delivered.
        if (!e->isText || e->numBytes == 0) return EM_TRUE;
        // "hi" arrives as 3 bytes and is posted as 2 characters; an empty text arrives as 1 byte
        // and is posted empty.
        s->postReceived(std::string(reinterpret_cast<const char*>(e->data), e->numBytes - 1));
        return EM_TRUE;
    }
    static EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        auto* s = static_cast<WebSocketClient*>(self);
        // The state is left alone, as the browser follows an error with a close event, handled in
        // onClose.
        s->postFailed(s->state_ == State::Connecting ? "the game server cannot be reached" : "the connection failed");
        return EM_TRUE;
    }
    static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
        auto* s = static_cast<WebSocketClient*>(self);
        if (s->state_ != State::Aborted) s->state_ = State::Closed;
        // 1006 is the protocol's code for an abnormal closure.
        s->postClosed(e->wasClean ? e->code : 1006, e->reason);
        s->ticket_.end();
        return EM_TRUE;
    }

    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    State state_ = State::Unconnected;
    engine::IoGate::Ticket ticket_;
};

}  // namespace

std::unique_ptr<engine::WebSocket> WebSockets::create(engine::Delivery delivery) {
    return std::make_unique<WebSocketClient>(std::move(delivery));
}

}  // namespace bs::platform

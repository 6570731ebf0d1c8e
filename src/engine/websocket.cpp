// Delivery of socket events to the main thread.
#include "engine/websocket.h"

#include "engine/engine.h"

namespace bs::engine {

// Turns events raised by a back end into signals fired from the delivery queue. Each post helper
// moves its arguments into a closure, and post() wraps that closure with a weak handle to the
// socket. The handle is tested when the event runs, not when it is queued, so events still waiting
// when the socket goes are dropped.
WebSocket::WebSocket(Delivery delivery)
    : delivery_(std::move(delivery)), self_(std::make_shared<WebSocket*>(this)) {}

WebSocket::~WebSocket() = default;

const char* WebSocket::stateName(State state) {
    switch (state) {
        case State::Unconnected: return "None";
        case State::Connecting: return "Connecting";
        case State::Open: return "Open";
        case State::Closing: return "CloseSent";
        case State::Closed: return "Closed";
        case State::Aborted: return "Aborted";
    }
    return "None";
}

void WebSocket::post(std::function<void(WebSocket&)> event) {
    std::weak_ptr<WebSocket*> self = self_;
    delivery_.post([self, event = std::move(event)] {
        // Locking keeps only the pointer cell alive, not the socket, so the socket must not be
        // destroyed on another thread while its event runs.
        if (auto alive = self.lock()) event(**alive);
    });
}

void WebSocket::postOpened() {
    post([](WebSocket& s) { s.opened.emit(); });
}

void WebSocket::postReceived(std::string text) {
    post([text = std::move(text)](WebSocket& s) { s.received.emit(text); });
}

void WebSocket::postClosed(int code, std::string reason) {
    post([code, reason = std::move(reason)](WebSocket& s) { s.closed.emit(code, reason); });
}

void WebSocket::postFailed(std::string error) {
    post([error = std::move(error)](WebSocket& s) { s.failed.emit(error); });
}

std::unique_ptr<WebSocket> WebSocketFactory::create() {
    // Without an engine nothing could be delivered; the socket still works, silently.
    return create(Engine::exists() ? Engine::current().delivery() : Delivery{});
}

}  // namespace bs::engine

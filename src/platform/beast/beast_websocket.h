// WebSockets on Boost.Beast, with a loop of its own for each direction.
//
// Each socket has two threads: the receive loop runs the socket's I/O (connecting, then
// reading whole text messages, 4096 bytes at a time) and posts every event to the engine's
// queue, which the frame loop drains once per frame; the send loop takes outgoing messages
// from a blocking queue and sends each as one final text frame, waiting until it is sent.
// The main thread never waits on the network.
#pragma once

#include <memory>

#include "engine/websocket.h"

namespace bs::platform {

class BeastWebSockets : public engine::WebSocketFactory {
public:
    using engine::WebSocketFactory::create;
    std::unique_ptr<engine::WebSocket> create(engine::Delivery delivery) override;
};

}  // namespace bs::platform

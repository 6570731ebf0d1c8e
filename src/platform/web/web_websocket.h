// WebSockets in the browser on emscripten's WebSocket API: the browser's own socket, whose
// events come on the main thread and are posted to the engine's queue like any back end's.
#pragma once

#include "engine/websocket.h"

namespace bs::platform {

class WebSockets : public engine::WebSocketFactory {
public:
    using engine::WebSocketFactory::create;
    std::unique_ptr<engine::WebSocket> create(engine::Delivery delivery) override;
};

}  // namespace bs::platform

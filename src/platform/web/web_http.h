// HTTP in the browser on emscripten's fetch: asynchronous, the reply handed to the main thread's
// queue of the engine that sent the request (the browser calls back on the main thread anyway).
#pragma once

#include "engine/services.h"

namespace bs::platform {

class WebHttp : public engine::HttpClient {
public:
    void send(engine::HttpRequest request, std::function<void(const engine::HttpResponse&)> done) override;
};

}  // namespace bs::platform

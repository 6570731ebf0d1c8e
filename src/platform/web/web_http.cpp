// emscripten_fetch requests: one per call, the reply posted to the asking engine.
#include "platform/web/web_http.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/main_thread.h"

namespace bs::platform {
namespace {

// Everything one request needs after send() has returned. It travels as a raw pointer in the
// fetch's userData until finish() takes ownership again and frees it.
struct Job {
    std::function<void(const engine::HttpResponse&)> done;
    engine::MainThreadQueue::Poster reply;
    engine::IoGate::Ticket inFlight;
    bool hasEngine = false;
    // What fetch reads from while the request is under way.
    std::string method, body;
    std::vector<std::string> headerTexts;
    std::vector<const char*> headers;
};

// Both fetch callbacks end here. An HTTP error such as 404 comes with transportOk true, so the
// caller sees the status and an empty error; only status 0 gets an error text.
void finish(emscripten_fetch_t* fetch, bool transportOk) {
    std::unique_ptr<Job> job(static_cast<Job*>(fetch->userData));
    engine::HttpResponse response;
    response.status = fetch->status;
    // Body and status text are copied out before emscripten_fetch_close, which frees the fetch and
    // its data.
    if (fetch->numBytes > 0) response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    if (!transportOk && fetch->status == 0)
        response.error = fetch->statusText[0] ? fetch->statusText : "the request failed (network error or refused by the browser)";
    emscripten_fetch_close(fetch);
    if (job->hasEngine) {
        job->reply.post([done = std::move(job->done), response = std::move(response)] {
            if (done) done(response);
        });
        // Ended only after the reply is queued, so the request still counts as in flight until its
        // answer is waiting.
        job->inFlight.end();
    } else if (job->done) {
        job->done(response);
    }
}

}  // namespace

void WebHttp::send(engine::HttpRequest request, std::function<void(const engine::HttpResponse&)> done) {
    auto job = std::make_unique<Job>();
    job->done = std::move(done);
    // Without an engine there is no queue to post to, and finish() calls done directly from the
    // browser's callback.
    if (engine::Engine::exists()) {
        engine::Delivery delivery = engine::Engine::current().delivery();
        job->reply = delivery.queue;
        job->inFlight = delivery.ticket();
        job->hasEngine = true;
    }
    job->method = request.method;
    job->body = std::move(request.body);
    for (const auto& [name, value] : request.headers) {
        job->headerTexts.push_back(name);
        job->headerTexts.push_back(value);
    }
    // Pointers are taken only once headerTexts is complete, since a growing vector moves its
    // strings. Two headers give four texts, name and value in turn, and five pointers with the
    // closing null.
    for (const std::string& text : job->headerTexts) job->headers.push_back(text.c_str());
    job->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, job->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // Seconds become milliseconds, so 2.5 gives 2500; zero or less means no timeout.
    attr.timeoutMSecs = request.timeoutSeconds > 0 ? static_cast<unsigned long>(request.timeoutSeconds * 1000) : 0;
    attr.requestHeaders = job->headers.data();
    if (!job->body.empty() || job->method != "GET") {
        attr.requestData = job->body.data();
        attr.requestDataSize = job->body.size();
    }
    attr.onsuccess = [](emscripten_fetch_t* f) { finish(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { finish(f, f->status != 0); };
    // From here the callbacks own the job, so it must not be touched through this pointer again.
    attr.userData = job.release();
    emscripten_fetch(&attr, request.url.c_str());
}

}  // namespace bs::platform

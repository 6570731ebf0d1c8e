// libcurl easy handles on a small pool of worker threads.
#include "platform/curl/curl_http.h"

#include <curl/curl.h>

#include "engine/engine.h"

namespace bs::platform {
namespace {

// Runs blocking HTTP transfers on worker threads fed from one locked queue. Sending wraps the
// request and its callback in a job and wakes a worker, which performs the transfer and hands the
// response back. If an engine existed at the time of sending, the callback goes through that
// engine's queue; otherwise it runs directly on the worker thread. Destruction lets the workers
// finish the queued jobs before joining them.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    // libcurl treats any other count than the one it delivered as a write error and ends the
    // transfer.
    return size * count;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

CurlHttp::CurlHttp(int workers) {
    // A function-local static is initialised once, even with several clients, and here before any
    // worker can create a handle.
    static CurlGlobal global;
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

// The flag is set under the lock so that a worker about to wait cannot miss it. Joining can take
// as long as the remaining transfers do.
CurlHttp::~CurlHttp() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void CurlHttp::send(engine::HttpRequest request, std::function<void(const engine::HttpResponse&)> done) {
    Job job{std::move(request), std::move(done), {}, {}, false};
    // The reply goes to the engine that sent the request, whichever is current when it comes.
    if (engine::Engine::exists()) {
        engine::Delivery delivery = engine::Engine::current().delivery();
        job.reply = delivery.queue;
        // The ticket is taken at sending, so time spent in the queue also counts as in flight.
        job.inFlight = delivery.ticket();
        job.hasEngine = true;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void CurlHttp::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Stopping alone is not enough to leave: jobs already queued are still performed.
            if (stopping_ && jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so a slow transfer does not hold up senders or other
        // workers.
        engine::HttpResponse response = perform(job.request);
        if (job.hasEngine) {
            // Dropped if that engine has gone meanwhile.
            job.reply.post([done = std::move(job.done), response = std::move(response)] {
                if (done) done(response);
            });
            // Ended only after the reply is posted, so the request never stops counting while its
            // answer is still to be queued.
            job.inFlight.end();
        } else if (job.done) {
            job.done(response);
        }
    }
}

// A transfer failure fills error. An HTTP status such as 404 is still a completed transfer and is
// reported in status.
engine::HttpResponse CurlHttp::perform(const engine::HttpRequest& request) {
    engine::HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "could not start an HTTP request";
        return response;
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Seconds become milliseconds, so 30 gives 30000; libcurl takes 0 as no limit.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    if (request.method == "POST" || request.method == "PATCH" || request.method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // libcurl does not copy this body, so request must outlive the transfer. The explicit size
        // lets a body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK)
        response.error = curl_easy_strerror(rc);
    else
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // The list is freed only now because the handle uses it throughout the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace bs::platform

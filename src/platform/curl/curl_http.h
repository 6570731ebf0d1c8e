// HTTP on libcurl: requests run on worker threads and report back on the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/main_thread.h"
#include "engine/services.h"

namespace bs::platform {

class CurlHttp : public engine::HttpClient {
public:
    explicit CurlHttp(int workers = 2);
    ~CurlHttp() override;
    void send(engine::HttpRequest request, std::function<void(const engine::HttpResponse&)> done) override;

private:
    struct Job {
        engine::HttpRequest request;
        std::function<void(const engine::HttpResponse&)> done;
        engine::MainThreadQueue::Poster reply;  // the queue of the engine that sent it
        engine::IoGate::Ticket inFlight;
        bool hasEngine = false;
    };
    void work();
    static engine::HttpResponse perform(const engine::HttpRequest& request);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace bs::platform

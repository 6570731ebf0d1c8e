// The local social network's HTTP/1.1 server (Boost.Beast on Asio, one thread).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "social_graph.h"

namespace bs::social {

using LogSink = std::function<void(const std::string& line)>;

// Runs the graph's HTTP listener between start() and stop(), keeping only a reference to the
// graph, which must therefore outlive the server. start() returns an error text, empty on success;
// port() is 0 until it succeeds and again after stop().
class SocialServer {
public:
    SocialServer(SocialGraph& graph, std::string bind, unsigned short port, LogSink log);
    ~SocialServer();
    SocialServer(const SocialServer&) = delete;
    SocialServer& operator=(const SocialServer&) = delete;

    [[nodiscard]] std::string start();
    void stop();
    unsigned short port() const { return port_; }

    struct Runtime;

private:
    SocialGraph& graph_;
    std::string bind_;
    unsigned short requestedPort_;
    LogSink log_;
    std::unique_ptr<Runtime> runtime_;
    unsigned short port_ = 0;
};

}  // namespace bs::social

// The speech service: an HTTP/1.1 server that renders call-out texts to MPEG audio.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "phrase_cache.h"
#include "speech_settings.h"

namespace bs::speech {

// Receives one finished log line (no newline). Called from the server's threads, one
// call at a time.
using LogSink = std::function<void(const std::string& line)>;

// Writes the line to the servers' JSON log on stderr.
void logToStderr(const std::string& line);

// Serves GET /translate_tts, /health (/health/live, /health/ready) and /metrics on the
// settings' host and port. Network work runs on
// `ioThreads` threads; rendering runs on one more, because the speech engine speaks one
// phrase at a time and must not hold up the answers that come from the cache.
class SpeechServer {
public:
    explicit SpeechServer(SpeechServerSettings settings, LogSink log = logToStderr);
    ~SpeechServer();
    SpeechServer(const SpeechServer&) = delete;
    SpeechServer& operator=(const SpeechServer&) = delete;

    // Binds and starts serving. Returns why it could not, empty once it listens.
    [[nodiscard]] std::string start();

    // Stops accepting, drops open connections and waits for every thread. Doing it twice,
    // or before start, does nothing. The server can be started again afterwards.
    void stop();

    bool running() const { return runtime_ != nullptr; }

    // The bound port once started: the system's choice when the settings ask for 0.
    unsigned short port() const { return port_; }

    PhraseCacheStats cacheStats() const;

    // How many phrases the speech engine has rendered (cache misses that succeeded).
    std::uint64_t renderings() const;

    struct LoadStats {
        std::size_t openConnections = 0;
        std::size_t connectionCap = 0;           // in force since start
        std::uint64_t refusedConnections = 0;    // at the cap with every connection busy, answered 503 and closed
        std::uint64_t busyAnswers = 0;           // new phrases answered 503: the render queue was full
        std::uint64_t droppedConnections = 0;    // let go at the cap, having waited longest for a header
        std::size_t waitingConnections = 0;      // open and waiting for a request's header
    };
    LoadStats loadStats() const;

    // Implementation details, named here so that the connections can share them.
    struct Shared;
    struct Runtime;

private:
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Runtime> runtime_;
    unsigned short port_ = 0;
};

}  // namespace bs::speech

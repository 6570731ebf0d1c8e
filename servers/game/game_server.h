// The game server: one io_context per network thread, the acceptor, the lobby, and a graceful
// stop that lets every table finish its roll and settle its seats.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game_settings.h"
#include "metrics.h"

namespace bs::game {

class Lobby;

class GameServer {
public:
    using LogSink = std::function<void(const std::string&)>;

    explicit GameServer(GameSettings settings, LogSink log = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and starts serving; returns why it could not, empty once it listens.
    [[nodiscard]] std::string start();
    // Stops accepting, closes every table (a roll under way is finished first, every seat's bets
    // go back to its money, players get "game_over" and a close frame), then stops the threads.
    void stop();

    // Stops taking seats (POST /drain does the same): the node stays alive, but /health/ready
    // says it is not ready, and joins are refused until it stops. Seated players play on.
    void drain();
    bool draining() const;

    // Runs `work` on one of the network threads.
    void post(std::function<void()> work);

    unsigned short port() const { return port_; }
    Metrics& metrics() { return *metrics_; }
    Lobby& lobby();

    struct Runtime;

private:
    GameSettings settings_;
    bool ownLog_;  // the server's JSON log rather than a caller's sink
    LogSink log_;
    std::unique_ptr<Metrics> metrics_;
    std::unique_ptr<Runtime> runtime_;
    unsigned short port_ = 0;
};

void logToStderr(const std::string& line);

}  // namespace bs::game

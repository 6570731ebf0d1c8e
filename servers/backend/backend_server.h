// The backend's HTTP/1.1 server: Boost.Beast on Asio, the endpoints run on worker threads
// that each hold one database connection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend_settings.h"
#include "social_verifier.h"
#include "store.h"

namespace bs::backend {

// Receives one finished log line (no newline), one call at a time.
using LogSink = std::function<void(const std::string& line)>;

void logToStderr(const std::string& line);

// Opens one repository connection as the settings say (SQLite in the data folder unless a
// database address is given). Throws SqlError when it cannot.
std::unique_ptr<Store> openStore(const BackendSettings& settings);

// The secret that signs session tokens: the setting, else the one kept in DATA_DIR/secret
// (made on first use, readable by its owner only). Throws when neither can be had.
std::string loadSecret(const BackendSettings& settings);

class BackendServer {
public:
    using Clock = std::function<std::int64_t()>;  // Unix seconds; the system's clock when empty

    BackendServer(BackendSettings settings, LogSink log = logToStderr,
                  std::unique_ptr<SocialVerifier> verifier = nullptr, Clock clock = nullptr);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Opens the database (migrating it), binds and starts serving. Returns why it could
    // not, empty once it listens.
    [[nodiscard]] std::string start();
    // Stops accepting, drops open connections and waits for every thread.
    void stop();

    unsigned short port() const { return port_; }

    struct Shared;
    struct Runtime;

private:
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Runtime> runtime_;
    unsigned short port_ = 0;
};

}  // namespace bs::backend

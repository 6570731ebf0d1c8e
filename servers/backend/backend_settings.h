// The backend's settings: command line over config file over environment over defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/web_origins.h"

namespace bs::backend {

inline constexpr unsigned short kDefaultBackendPort = 8000;

struct BackendSettings {
    std::string bind = "127.0.0.1";  // an IP address; loopback unless the operator says otherwise
    unsigned short port = kDefaultBackendPort;  // 0 asks the system for a free port
    std::string dataDir = "backend-data";       // holds the SQLite file and a generated secret
    std::string db;                             // empty: SQLite in dataDir; else sqlite:PATH or postgresql://...
    std::string secret;                         // signs session tokens; generated into dataDir when empty
    int instances = 1;                          // backends of this deployment; above 1 the secret is required
    std::string graphUrl = "http://127.0.0.1:8010";  // the social network's graph, to check social logins
    int graphTimeoutSeconds = 5;
    // A request is read, run and answered by one thread holding one database connection; the
    // server runs the larger of these two counts of threads (and connections). Unset (0), it
    // runs one on SQLite, whose writes take turns on one connection anyway (more threads only
    // wait on each other), and four on PostgreSQL.
    int ioThreads = 0;
    int workers = 0;
    std::size_t bodyLimit = 64 * 1024;
    std::size_t fieldLimit = 16 * 1024;  // longest text value of any member
    int requestTimeoutSeconds = 15;
    int boardSize = 100;           // rows of a global board
    int boardCacheMilliseconds = 1000;  // how long a global board's rows are reused (0: never)
    int friendsLimit = 1000;       // most ids of a friends board request
    int historyLimit = 200;        // newest chat messages answered
    int weekOffsetMinutes = 0;     // the weekly period starts on Monday 00:00 at this offset from UTC
    // The file of the secret the servers' own calls (/internal/) carry; none: no such calls.
    std::string serviceSecretFile;
    int leaseSeconds = 120;        // a seat's hold lives this long past its last checkpoint
    int giftRequestsPerDay = 1;    // chip requests one player may send one friend a day
    servers::WebOrigins webOrigins;  // the web pages the browser lets call this backend (loopback ones and --allow-origin)
};

struct SettingsParse {
    std::optional<BackendSettings> settings;
    std::string command = "serve";  // serve, reply, feedback, wallet
    std::optional<std::int64_t> user;  // reply, feedback and wallet: the account
    std::string message;               // reply: the operator's text
    std::string error;
    bool helpAsked = false;
};

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Reads BRIGHTSTAKE_BACKEND_* from `env`, then the JSON object of --config FILE, then the
// options, each later source winning. The first argument may name a command (reply,
// feedback); the server is the default.
SettingsParse parseBackendSettings(const std::vector<std::string>& args, const EnvLookup& env);

std::string backendUsage();

// The service secret held in `path`, surrounding white space trimmed. Throws when the file
// cannot be read or holds nothing.
std::string readServiceSecret(const std::string& path);

}  // namespace bs::backend

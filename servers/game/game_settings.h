// The game server's settings: defaults, a JSON config file, then the command line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/web_origins.h"

namespace bs::game {

inline constexpr unsigned short kDefaultGamePort = 5566;

// One public table of the lobby, or a tournament table.
struct RoomSpec {
    std::string name;
    std::int64_t min_bet = 0;
    std::int64_t max_bet = 0;       // the table limit: most a seat may have on the layout
    std::int64_t entry = 0;         // balance needed to sit down
    std::int64_t max_players = 4;
    std::array<std::int64_t, 4> chips{};
    int bots = 0;                   // seats the server's bots keep filled while people play
};

struct GameSettings {
    std::string bind = "127.0.0.1";
    unsigned short port = kDefaultGamePort;  // 0 asks the system for a free one
    int ioThreads = 0;                       // 0: one per core
    std::string dataDir;                     // the round record; the binary defaults it to game-data beside itself
    std::uint64_t recordMaxBytes = 32ull << 20;  // a record file past this size is followed by a new one
    std::size_t recordKeepFiles = 64;            // record files kept, the oldest removed first; 0 keeps all

    // The round, in seconds. The clock ticks `clockTick` apart, so the window is
    // bettingSeconds / clockTick ticks; CLOCK_UPDATE counts those down.
    double bettingSeconds = 15;
    double clockTick = 1;
    double rollSeconds = 5;       // from DICE_ROLLED to ROUND_RESULT
    double resultSeconds = 7;     // from ROUND_RESULT to SYNC and the next round
    double resyncDelay = 1;       // a refused bet's table_info waits for the client's chip flights

    double graceSeconds = 20;           // a dropped connection keeps its seat this long
    double privateIdleSeconds = 600;    // a private room without a bet or a join closes after this
    double idleSeconds = 60;            // a silent connection is pinged at half, closed at the end
    double handshakeSeconds = 10;
    double probeSeconds = 3;            // a connection whose player is claimed anew must answer a ping this fast

    std::size_t maxMessageBytes = 64 * 1024;
    double rateLimit = 30;          // messages per second, sustained
    double rateBurst = 60;
    int floodDisconnect = 300;      // messages dropped by the rate limit before the connection goes
    std::size_t sendQueueLimit = 2048;  // messages waiting for a slow reader before it is dropped
    std::size_t maxPrivateRooms = 2000;
    int codeGuessesPerAddress = 20;     // wrong private-room codes one network address may try ...
    double codeGuessWindow = 600;       // ... in this many seconds (a connection alone: 5)
    std::size_t maxConnections = 10000;

    // The most chips a "set_player_info" may claim; a larger claim is refused.
    std::int64_t maxClaim = 1000000000000000;

    // The backend whose ledger owns the players' chips; without one, seats take the balance
    // their players claim (local play). The service secret authorises this server's calls.
    std::string backendUrl;
    std::string serviceSecret;
    std::string nodeId;                 // names this server's holds at the ledger; default: the host name
    double backendTimeout = 5;          // one call to the backend may take this long before it is retried
    // A seat's hold at the ledger lasts a while past its last checkpoint (the backend's
    // ledger.lease_seconds, 120 by default): a table that has checkpointed nothing for this long
    // renews its seats' holds anyway.
    double holdRenewSeconds = 30;

    // Several nodes: the Redis they share ("redis://HOST:PORT"; empty for a node of its own),
    // and how long a node's leases last without renewal (a dead node's tables pass on after it).
    std::string redisUrl;
    double leaseSeconds = 10;
    bool drainExits = false;  // the program (not an embedding test): POST /drain in a cluster ends it

    std::string sessionSecret;      // when set, "set_player_info" needs a signed session token
    int instances = 1;              // game servers of this deployment; above 1 the secret is required
    double sessionMaxAge = 30 * 24 * 3600;  // how long after issue a session token is good
    // The web pages whose browsers may connect (loopback ones and allow_origin); a connection
    // without an Origin is not a browser's and is not judged by it.
    servers::WebOrigins webOrigins;

    std::vector<RoomSpec> rooms;        // the lobby's rooms, in order
    std::vector<RoomSpec> tournaments;  // "tournament_1" to "tournament_3"
    std::array<std::int64_t, 4> privateChips{1000, 2000, 5000, 10000};
    std::int64_t privateLimit = 1000000000;
};

GameSettings defaultSettings();

struct SettingsParse {
    std::optional<GameSettings> settings;
    std::string error;
    bool helpAsked = false;
};

// The defaults, then --config FILE (JSON, members named as in the usage text), then the other
// options, which win. The secret comes from "session_secret_file" / --session-secret-file or the
// environment variable BRIGHTSTAKE_SESSION_SECRET, never from the command line itself.
SettingsParse parseGameSettings(const std::vector<std::string>& args, const char* envSecret);

std::string gameUsage();

}  // namespace bs::game

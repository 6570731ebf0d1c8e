// Reading the game server's settings from its config file and command line.
#include "game_settings.h"

#include <boost/asio/ip/address.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

#include "common/long_options.h"
#include "common/session_token.h"
#include "seat_money.h"

namespace bs::game {
namespace {

using Json = nlohmann::json;

// `max_players` is not a parameter, so a table built here keeps RoomSpec's four seats. `entry`
// comes last with a default of 0, which lets the lobby rooms leave it out while the tournaments
// pass one.
RoomSpec room(std::string name, std::int64_t minBet, std::int64_t maxBet, std::array<std::int64_t, 4> chips,
              int bots, std::int64_t entry = 0) {
    RoomSpec spec;
    spec.name = std::move(name);
    spec.min_bet = minBet;
    spec.max_bet = maxBet;
    spec.entry = entry;
    spec.chips = chips;
    spec.bots = bots;
    return spec;
}

// An empty file and an unreadable one both return an empty string, so callers tell them apart by
// `error`. It is written only on failure and must be empty when passed in. Trailing newlines,
// carriage returns and spaces are cut, but leading ones stay.
std::string trimmedFileText(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string value = text.str();
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) value.pop_back();
    return value;
}

// The scalar settings by the names the config file and the options use (options with '-').
std::string applyScalar(GameSettings& s, const std::string& name, const Json& value) {
    // Takes whole numbers as well as fractions and has a lower bound only, which is itself
    // allowed. The bound is printed with six decimals, so 0.05 reads "0.050000" in the message.
    auto number = [&](double& out, double min) -> std::string {
        if (!value.is_number() || value.get<double>() < min) return name + " must be a number of at least " + std::to_string(min);
        out = value.get<double>();
        return {};
    };
    // The range is checked on the 64-bit value before the cast narrows it, so `max` must fit the
    // type of the field behind `out`. A JSON number above the signed 64-bit range turns negative
    // in get() and fails against `min`, which is 0 or more in each call below. A fraction is
    // refused, even 5.0.
    auto whole = [&](auto& out, std::int64_t min, std::int64_t max) -> std::string {
        if (!value.is_number_integer() || value.get<std::int64_t>() < min || value.get<std::int64_t>() > max) {
            return name + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        }
        out = static_cast<std::remove_reference_t<decltype(out)>>(value.get<std::int64_t>());
        return {};
    };
    auto text = [&](std::string& out) -> std::string {
        if (!value.is_string()) return name + " must be a text";
        out = value.get<std::string>();
        return {};
    };
    if (name == "bind") {
        std::string address;
        if (auto e = text(address); !e.empty()) return e;
        boost::system::error_code ec;
        boost::asio::ip::make_address(address, ec);
        if (ec) return "bind: \"" + address + "\" is not an IP address";
        s.bind = address;
        return {};
    }
    // 65535 is the most the unsigned short can hold, and 0 stays allowed because it asks the
    // system for a free port.
    if (name == "port") return whole(s.port, 0, 65535);
    if (name == "io_threads") return whole(s.ioThreads, 0, 256);
    if (name == "data_dir") return text(s.dataDir);
    if (name == "record_max_bytes") return whole(s.recordMaxBytes, 1024, std::numeric_limits<std::int64_t>::max());
    if (name == "record_keep_files") return whole(s.recordKeepFiles, 0, 1000000);
    if (name == "betting_seconds") return number(s.bettingSeconds, 0.01);
    if (name == "clock_tick_seconds") return number(s.clockTick, 0.005);
    if (name == "roll_seconds") return number(s.rollSeconds, 0);
    if (name == "result_seconds") return number(s.resultSeconds, 0);
    if (name == "resync_delay_seconds") return number(s.resyncDelay, 0);
    if (name == "grace_seconds") return number(s.graceSeconds, 0);
    if (name == "private_idle_seconds") return number(s.privateIdleSeconds, 0.01);
    if (name == "idle_seconds") return number(s.idleSeconds, 0.05);
    if (name == "handshake_seconds") return number(s.handshakeSeconds, 0.05);
    if (name == "probe_seconds") return number(s.probeSeconds, 0.05);
    if (name == "max_message_bytes") return whole(s.maxMessageBytes, 256, 16 * 1024 * 1024);
    if (name == "rate_limit") return number(s.rateLimit, 0.1);
    if (name == "rate_burst") return number(s.rateBurst, 1);
    if (name == "flood_disconnect") return whole(s.floodDisconnect, 1, 1000000);
    if (name == "send_queue_limit") return whole(s.sendQueueLimit, 8, 1000000);
    if (name == "max_private_rooms") return whole(s.maxPrivateRooms, 0, 1000000);
    if (name == "code_guesses_per_address") return whole(s.codeGuessesPerAddress, 1, 1000000);
    if (name == "code_guess_window_seconds") return number(s.codeGuessWindow, 1);
    if (name == "max_connections") return whole(s.maxConnections, 1, 1000000);
    if (name == "instances") return whole(s.instances, 1, 100000);
    if (name == "session_max_age_seconds") return number(s.sessionMaxAge, 1);
    // The upper bound equals the default in GameSettings, so this setting can lower the cap on
    // claims but not raise it.
    if (name == "max_claim") return whole(s.maxClaim, 0, 1000000000000000);
    // The limit is held to 32 bits although the field has 64, the same ceiling readRooms puts on a
    // room's `max_bet`.
    if (name == "private_limit") return whole(s.privateLimit, 1, std::numeric_limits<std::int32_t>::max());
    if (name == "backend_url") return text(s.backendUrl);
    if (name == "redis") return text(s.redisUrl);
    if (name == "lease_seconds") return number(s.leaseSeconds, 0.05);
    if (name == "backend_timeout_seconds") return number(s.backendTimeout, 0.05);
    if (name == "hold_renew_seconds") return number(s.holdRenewSeconds, 0.05);
    // An empty name is refused here because parseGameSettings reads an empty `nodeId` as "not
    // given" and puts the host name in its place. The field is already overwritten when the length
    // check fails, which does no harm since the caller drops the settings on an error.
    if (name == "node_id") {
        if (auto e = text(s.nodeId); !e.empty()) return e;
        if (s.nodeId.empty() || s.nodeId.size() > 128) return "node_id must be 1 to 128 characters";
        return {};
    }
    // The setting's value is a path, and what is stored is the secret read from it. An empty
    // secret is an error, so once this setting has been accepted the field is non-empty, which the
    // pairing check with `backendUrl` in parseGameSettings relies on.
    if (name == "service_secret_file") {
        std::string path;
        if (auto e = text(path); !e.empty()) return e;
        const auto secret = servers::readSecretFile(path);
        if (!secret) return "service_secret_file: cannot read " + path;
        s.serviceSecret = *secret;
        if (s.serviceSecret.empty()) return "service_secret_file: the file holds no secret";
        return {};
    }
    if (name == "allow_origin") {
        std::string list;
        if (auto e = text(list); !e.empty()) return e;
        std::string error;
        if (!s.webOrigins.add(list, error)) return "allow_origin: " + error;
        return {};
    }
    // This replaces a secret taken from the environment, since parseGameSettings stores that one
    // before it applies any setting. Given both in the config file and as an option, the option's
    // file is read last and wins.
    if (name == "session_secret_file") {
        std::string path;
        if (auto e = text(path); !e.empty()) return e;
        const auto secret = servers::readSecretFile(path);
        if (!secret) return "session_secret_file: cannot read " + path;
        s.sessionSecret = *secret;
        if (s.sessionSecret.size() < 16) return "session_secret_file: the secret must be at least 16 characters";
        return {};
    }
    // A misspelt name stops the start instead of being ignored. The same happens to "config"
    // inside a config file, and to "rooms", "tournaments" or "private_chips" as options, because
    // only applyConfigFile handles those lists.
    return "unknown setting \"" + name + "\"";
}

// Fills `chips` in place while checking, so after an error it may hold a mix of new and old values
// and must not be used. `where` names the list in the message.
std::string readChips(const Json& value, std::array<std::int64_t, 4>& chips, const std::string& where) {
    if (!value.is_array() || value.size() != 4) return where + ": chips must be a list of four whole numbers";
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number_integer()) return where + ": chips must be whole numbers";
        chips[i] = value[i].get<std::int64_t>();
        // Each chip must be strictly larger than the one before. With 10, 50, 50, 100 the third
        // fails, since 50 <= 50. The lower bound really matters for the first chip, as the rising
        // order carries it to the rest.
        if (chips[i] < kLowestChip || chips[i] > std::numeric_limits<std::int32_t>::max() ||
            (i > 0 && chips[i] <= chips[i - 1])) {
            return where + ": chips must be rising, from " + std::to_string(kLowestChip) + ", and fit 32 bits";
        }
    }
    return {};
}

// The list given replaces the defaults entirely: a file with one room leaves a lobby of one room.
// On an error `rooms` holds just the items read before it.
std::string readRooms(const Json& list, std::vector<RoomSpec>& rooms, const std::string& what) {
    if (!list.is_array() || list.empty()) return what + " must be a non-empty list";
    rooms.clear();
    for (const auto& item : list) {
        RoomSpec spec;
        // Each item is either pushed or ends the function, so the size of `rooms` is the index of
        // the current item: the third one is reported as "rooms[2]".
        const std::string where = what + "[" + std::to_string(rooms.size()) + "]";
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || item["name"].get<std::string>().empty()) {
            return where + ": each room needs a name";
        }
        spec.name = item["name"].get<std::string>();
        // The three amounts share one check through pointers into `spec`. A key left out keeps
        // RoomSpec's 0, which is fine for `min_bet` and `entry`, but a missing `max_bet` then
        // fails the range check below, so that one is in effect required.
        for (auto [key, field] : {std::pair{"min_bet", &spec.min_bet}, std::pair{"max_bet", &spec.max_bet},
                                  std::pair{"entry", &spec.entry}}) {
            if (!item.contains(key)) continue;
            if (!item[key].is_number_integer() || item[key].get<std::int64_t>() < 0) return where + ": " + key + " must be a whole number";
            *field = item[key].get<std::int64_t>();
        }
        if (spec.max_bet < 1 || spec.max_bet > std::numeric_limits<std::int32_t>::max()) {
            return where + ": max_bet must be from 1 to 2147483647";
        }
        // Optional, 0 when left out. Three bots at most leave one of the four seats in
        // `max_players` for a person.
        if (item.contains("bots")) {
            if (!item["bots"].is_number_integer() || item["bots"].get<int>() < 0 || item["bots"].get<int>() > 3) {
                return where + ": bots must be 0 to 3";
            }
            spec.bots = item["bots"].get<int>();
        }
        if (!item.contains("chips")) return where + ": chips are missing";
        if (auto e = readChips(item["chips"], spec.chips, where); !e.empty()) return e;
        rooms.push_back(std::move(spec));
    }
    return {};
}

// Changes `s` member by member and stops at the first error, so on failure `s` is partly updated
// and the caller has to discard it. Messages start with the path, to tell a fault in the file from
// one on the command line.
std::string applyConfigFile(GameSettings& s, const std::string& path) {
    std::string error;
    const std::string text = trimmedFileText(path, error);
    if (!error.empty()) return error;
    // The `false` turns off exceptions: text that does not parse, an empty file included, comes
    // back as a discarded value and is reported on the next line.
    const Json config = Json::parse(text, nullptr, false);
    if (config.is_discarded() || !config.is_object()) return path + ": not a JSON object";
    for (const auto& [name, value] : config.items()) {
        std::string e;
        if (name == "rooms") e = readRooms(value, s.rooms, "rooms");
        else if (name == "tournaments") {
            e = readRooms(value, s.tournaments, "tournaments");
            // The count is checked only when the list itself was read without error, so the first
            // and more precise message is kept.
            if (e.empty() && s.tournaments.size() != 3) e = "tournaments: there are three tournament tables";
        } else if (name == "private_chips") e = readChips(value, s.privateChips, "private_chips");
        else e = applyScalar(s, name, value);
        if (!e.empty()) return path + ": " + e;
    }
    return {};
}

// Gives an option's text the JSON type that applyScalar tests for. Each conversion counts only if
// it uses up the whole text: "30" becomes a whole number, "0.5" stops at the dot and becomes a
// fraction, "5s" stays text and is then refused by a numeric setting. Whole numbers are tried
// first because `whole` does not accept a floating-point value such as 30.0.
Json optionValue(const std::string& text) {
    double number = 0;
    std::int64_t whole = 0;
    const char* end = text.data() + text.size();
    if (auto [p, ec] = std::from_chars(text.data(), end, whole); ec == std::errc() && p == end) return Json(whole);
    if (auto [p, ec] = std::from_chars(text.data(), end, number); ec == std::errc() && p == end) return Json(number);
    return Json(text);
}

}  // namespace

GameSettings defaultSettings() {
    GameSettings s;
    // These tables do not pass through readRooms, so an edit here must keep its rules by hand:
    // four rising chips, and chips and limits that fit 32 bits. In every table below the lowest
    // chip equals the minimum bet.
    s.rooms = {
        room("Lucky Seven", 10, 5000, {10, 50, 100, 500}, 2),
        room("Golden Dice", 100, 50000, {100, 500, 1000, 5000}, 2),
        room("High Roller", 1000, 500000, {1000, 5000, 10000, 50000}, 2),
        room("Diamond Lounge", 10000, 5000000, {10000, 50000, 100000, 500000}, 1),
    };
    // The stakes the tournament panel shows: the balance to join is also the table limit.
    s.tournaments = {
        room("tournament_1", 100, 10000, {100, 500, 1000, 2500}, 2, 10000),
        room("tournament_2", 10000, 10000000, {10000, 50000, 100000, 500000}, 2, 10000000),
        room("tournament_3", 1000000, 1000000000, {1000000, 5000000, 10000000, 50000000}, 2, 1000000000),
    };
    return s;
}

// Works on a local `settings` and hands it over only at the very end, so `result.settings` is
// empty whenever `result.error` is set and half-applied values never get out.
SettingsParse parseGameSettings(const std::vector<std::string>& args, const char* envSecret) {
    SettingsParse result;
    GameSettings settings = defaultSettings();
    // A variable that is set but empty counts as not set.
    if (envSecret != nullptr && *envSecret != '\0') settings.sessionSecret = envSecret;

    // The config file goes first, wherever it stands, so the other options win over it.
    servers::LongOptions read = servers::readLongOptions(args);
    // Copied before the error check, so a caller still learns that help was asked when the other
    // options could not be read.
    result.helpAsked = read.helpAsked;
    if (!read.error.empty()) {
        result.error = read.error;
        return result;
    }
    std::vector<std::pair<std::string, std::string>> options = std::move(read.options);
    // Turns "betting-seconds" into the config file's "betting_seconds", so one table of names
    // serves both. Messages below therefore show the underscore form.
    for (auto& option : options) std::replace(option.first.begin(), option.first.end(), '-', '_');
    // Several --config files are applied in the order given, and a later one wins where both set
    // the same member.
    for (const auto& [name, value] : options) {
        if (name != "config") continue;
        if (auto e = applyConfigFile(settings, value); !e.empty()) {
            result.error = e;
            return result;
        }
    }
    for (const auto& [name, value] : options) {
        if (name == "config") continue;
        // These settings skip the number guess: "--node-id 42" would otherwise become the number
        // 42 and be refused as not a text. A new text setting in applyScalar has to be added here
        // too.
        const bool isText = name == "bind" || name == "data_dir" || name == "session_secret_file" ||
                            name == "service_secret_file" || name == "backend_url" || name == "node_id" ||
                            name == "allow_origin" || name == "redis";
        const Json parsed = isText ? Json(value) : optionValue(value);
        if (auto e = applyScalar(settings, name, parsed); !e.empty()) {
            result.error = "--" + name + ": " + e;
            return result;
        }
    }
    // The checks across settings wait until here because the secret may come from the environment,
    // the config file or an option, and any of them may still have been unread earlier.
    if (!settings.redisUrl.empty() && settings.sessionSecret.empty()) {
        // A player may come back through any node: every node must know the player alike.
        result.error = "--redis: the nodes of a cluster need the secret they share with the backend (--session-secret-file)";
        return result;
    }
    if (settings.instances > 1 && settings.sessionSecret.empty()) {
        // A player moves between the instances with one token: every one must check it alike.
        result.error = "--instances " + std::to_string(settings.instances) +
                       ": several game servers need the secret they share with the backend (--session-secret-file)";
        return result;
    }
    // True when exactly one of the two is empty: both set means play against the ledger, both
    // empty means local play.
    if (settings.backendUrl.empty() != settings.serviceSecret.empty()) {
        result.error = "--backend-url and --service-secret-file go together";
        return result;
    }
    // The buffer starts zeroed and gethostname is told of one byte less, so the name stays
    // terminated even if it is cut off. A failed call or an empty name gives "game".
    if (settings.nodeId.empty()) {
        char host[256] = {};
        settings.nodeId = gethostname(host, sizeof host - 1) == 0 && host[0] != '\0' ? host : "game";
    }
    result.settings = std::move(settings);
    return result;
}

// The defaults in this text are typed by hand, not taken from GameSettings, so a changed default
// must be changed here as well. For example, 33554432 is `recordMaxBytes`, 32 << 20.
std::string gameUsage() {
    return "usage: brightstake-game [--port PORT] [--bind ADDRESS] [--config FILE] [--data-dir DIR] [--NAME VALUE ...]\n"
           "       brightstake-game verify DIR   checks every round record under DIR; 0 when sound\n"
           "  --port                 TCP port, 0 for any free one, printed on the first line (default 5566)\n"
           "  --bind                 IP address to listen on (default 127.0.0.1, loopback only)\n"
           "  --config               JSON file with any of the settings below, plus \"rooms\", \"tournaments\"\n"
           "                         (lists of {name, min_bet, max_bet, entry, chips: [4], bots}) and \"private_chips\"\n"
           "  --data-dir             folder of the round record (default: game-data beside the binary)\n"
           "  --record-max-bytes     a round record file past this size is followed by a new one (33554432)\n"
           "  --record-keep-files    round record files kept, the oldest removed first; 0 keeps all (64)\n"
           "  --io-threads           network threads, 0 for one per core (default 0)\n"
           "  --betting-seconds      betting window (15); --clock-tick-seconds between CLOCK_UPDATEs (1)\n"
           "  --roll-seconds         DICE_ROLLED to ROUND_RESULT (5); --result-seconds ROUND_RESULT to SYNC (7)\n"
           "  --grace-seconds        a dropped player keeps the seat this long (20)\n"
           "  --private-idle-seconds a private room without bets or joins closes after this (600)\n"
           "  --idle-seconds         a silent connection is pinged at half and closed at the end (60)\n"
           "  --probe-seconds        a connection whose player connects again must answer a ping this fast (3)\n"
           "  --max-message-bytes    largest incoming message (65536); --rate-limit, --rate-burst messages/s (30, 60)\n"
           "  --flood-disconnect     dropped messages before a flooding connection is closed (300)\n"
           "  --send-queue-limit     messages queued for a slow reader before it is dropped (2048)\n"
           "  --code-guesses-per-address  wrong private-room codes one address may try (20) in\n"
           "                         --code-guess-window-seconds (600); one connection may try 5\n"
           "  --session-secret-file  file holding the secret shared with the backend for signed session tokens\n"
           "                         (or the environment variable BRIGHTSTAKE_SESSION_SECRET): the backend's\n"
           "                         secret_file\n"
           "  --max-claim            the most chips a player may bring without a backend (10^15, also the most)\n"
           "  --backend-url          the backend whose ledger holds the players' chips (http://HOST:PORT);\n"
           "                         without one, seats take the balance their players claim (local play)\n"
           "  --service-secret-file  file holding the secret of this server's calls to the backend\n"
           "  --node-id              this server's name at the ledger (default: the host name)\n"
           "  --backend-timeout-seconds  one call to the backend before it is retried (5)\n"
           "  --hold-renew-seconds   a seat's hold at the ledger is renewed at least this often, rounds or not;\n"
           "                         well under the backend's ledger.lease_seconds (30)\n"
           "  --redis                the Redis the game-server nodes share (redis://HOST:PORT): the tables, private\n"
           "                         codes, players and seat counts of every node; needs the session secret\n"
           "  --lease-seconds        a node's hold on its tables and players without renewal (10)\n"
           "  --session-max-age-seconds  how long a session token is good after issue (2592000)\n"
           "  --instances            game servers of this deployment (1); above 1 the session secret is required\n"
           "  --allow-origin         web pages (comma-separated origins such as http://host:8080) whose browsers\n"
           "                         may connect, besides loopback pages; connections without an Origin always may\n"
           "Serves the game over WebSocket, GET /health (/health/live, /health/ready) and GET /metrics on the\n"
           "same port; POST /drain from the server's own machine stops it taking seats.\n";
}

}  // namespace bs::game

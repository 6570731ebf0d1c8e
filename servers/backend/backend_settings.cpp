// Reading the backend's settings from the environment, a JSON config file and the command line.
#include "backend_settings.h"

#include <boost/asio/ip/address.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/long_options.h"

namespace bs::backend {
namespace {

// Builds one settings object from the environment, the --config file and the options, in that
// order. parseBackendSettings drives the run and sends nearly every value as text through apply,
// which checks it and overwrites the field, so the last source to name a setting wins.
// applyConfigFile turns JSON members into the same names and texts, so each source meets the same
// limits. Errors travel back as text, empty meaning success, and the first one ends the run with
// no settings in the result.
std::optional<long long> parseWhole(const std::string& text) {
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "80x", " 80", "+80", an empty text and a value too large
    // for long long all give none.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Applies one setting by its option name; returns the error text, empty when applied.
std::string apply(BackendSettings& s, const std::string& name, const std::string& value, const std::string& source) {
    const auto bad = [&](const std::string& what) { return source + ": \"" + value + "\" is not " + what; };
    if (name == "bind") {
        boost::system::error_code ec;
        // Only a literal address parses; no name is looked up, so "localhost" is refused.
        boost::asio::ip::make_address(value, ec);
        if (ec) return bad("an IP address");
        s.bind = value;
        return {};
    }
    if (name == "data-dir") {
        if (value.empty()) return bad("a folder");
        s.dataDir = value;
        return {};
    }
    if (name == "db") {
        // rfind(prefix, 0) == 0 tests for a leading prefix. An empty value passes and selects
        // SQLite in the data folder, which lets a config file or option undo a database set in the
        // environment.
        if (!value.empty() && value.rfind("sqlite:", 0) != 0 && value.rfind("postgresql://", 0) != 0 &&
            value.rfind("postgres://", 0) != 0) {
            return source + ": the database must be sqlite:PATH or postgresql://...";
        }
        s.db = value;
        return {};
    }
    if (name == "secret") {
        if (value.size() < 16) return source + ": the secret must have at least 16 characters";
        s.secret = value;
        return {};
    }
    if (name == "secret-file") {
        std::ifstream in(value);
        std::string secret;
        // Only the first line counts, and an empty file fails here. Trailing carriage returns and
        // spaces are dropped so that a file with Windows line ends yields the same secret as one
        // without.
        if (!in || !std::getline(in, secret)) return source + ": cannot read the secret file " + value;
        while (!secret.empty() && (secret.back() == '\r' || secret.back() == ' ')) secret.pop_back();
        // Measured after the trimming, so padding cannot make up the length.
        if (secret.size() < 16) return source + ": the secret in " + value + " must have at least 16 characters";
        // Shares its field with "secret", so whichever of the two is applied later replaces the
        // other.
        s.secret = secret;
        return {};
    }
    if (name == "graph-url") {
        if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) return bad("an http(s) address");
        s.graphUrl = value;
        while (!s.graphUrl.empty() && s.graphUrl.back() == '/') s.graphUrl.pop_back();
        return {};
    }
    // Parsed before the name is known to need a number; a none here becomes an error only in the
    // branches below, and an unknown name still gets its own message.
    const auto number = parseWhole(value);
    if (name == "port") {
        // The range is checked on the long long, before the narrowing: 65536 is refused here,
        // where the cast would have turned it into 0.
        if (!number || *number < 0 || *number > std::numeric_limits<unsigned short>::max()) {
            return bad("a port number (0 to 65535)");
        }
        s.port = static_cast<unsigned short>(*number);
        return {};
    }
    if (name == "week-offset-minutes") {
        if (!number || *number < -14 * 60 || *number > 14 * 60) return bad("an offset of -840 to 840 minutes");
        s.weekOffsetMinutes = static_cast<int>(*number);
        return {};
    }
    struct Counted {
        const char* name;
        long long low, high;
        std::function<void(long long)> set;
    };
    // The upper limits all fit in an int, so the casts lose nothing. Where the low end is 1, an
    // explicit 0 is refused even if the field's default is 0: workers can be left unset but not
    // set to 0.
    const Counted counted[] = {
        {"io-threads", 1, 64, [&](long long v) { s.ioThreads = static_cast<int>(v); }},
        {"workers", 1, 256, [&](long long v) { s.workers = static_cast<int>(v); }},
        {"body-limit", 1024, 16 * 1024 * 1024, [&](long long v) { s.bodyLimit = static_cast<std::size_t>(v); }},
        {"field-limit", 64, 16 * 1024 * 1024, [&](long long v) { s.fieldLimit = static_cast<std::size_t>(v); }},
        {"request-timeout-seconds", 1, 3600, [&](long long v) { s.requestTimeoutSeconds = static_cast<int>(v); }},
        {"graph-timeout-seconds", 1, 120, [&](long long v) { s.graphTimeoutSeconds = static_cast<int>(v); }},
        {"board-cache-milliseconds", 0, 600000, [&](long long v) { s.boardCacheMilliseconds = static_cast<int>(v); }},
        {"board-size", 1, 10000, [&](long long v) { s.boardSize = static_cast<int>(v); }},
        {"friends-limit", 1, 30000, [&](long long v) { s.friendsLimit = static_cast<int>(v); }},
        {"history-limit", 1, 100000, [&](long long v) { s.historyLimit = static_cast<int>(v); }},
        {"instances", 1, 100000, [&](long long v) { s.instances = static_cast<int>(v); }},
    };
    for (const auto& c : counted) {
        if (name != c.name) continue;
        // For example, workers given as "300" ends in: "300" is not a whole number from 1 to 256.
        if (!number || *number < c.low || *number > c.high) {
            return bad("a whole number from " + std::to_string(c.low) + " to " + std::to_string(c.high));
        }
        c.set(*number);
        return {};
    }
    // A "config" member inside a config file also ends here, so config files cannot name further
    // ones.
    return "unknown setting " + name;
}

// A config file is one JSON object whose members are the option names, with '_' or '-'.
std::string applyConfigFile(BackendSettings& s, const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot read the config file " + path;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line reports like any other error text.
    const auto config = nlohmann::json::parse(text.str(), nullptr, false);
    if (config.is_discarded() || !config.is_object()) return path + ": not a JSON object";
    for (const auto& [key, value] : config.items()) {
        std::string name = key;
        for (char& c : name) {
            // apply knows only the dashed names: "board_size" becomes "board-size".
            if (c == '_') c = '-';
        }
        std::string textValue;
        if (value.is_string()) {
            textValue = value.get<std::string>();
        } else if (value.is_number_integer()) {
            // Numbers go back to text so that 8000 and "8000" take the same path through apply.
            // Fractions, booleans, null and nested values are refused below.
            textValue = std::to_string(value.get<long long>());
        } else {
            return path + ": \"" + key + "\" must be a string or a whole number";
        }
        // Members before a failing one have already changed s; the caller must drop it on error,
        // as parseBackendSettings does.
        if (auto error = apply(s, name, textValue, path); !error.empty()) return error;
    }
    return {};
}

}  // namespace

SettingsParse parseBackendSettings(const std::vector<std::string>& args, const EnvLookup& env) {
    SettingsParse result;
    BackendSettings settings;
    std::size_t first = 0;
    // A command counts only as the very first argument. Otherwise the default, serve, stands and
    // option reading starts at index 0.
    if (!args.empty() && (args[0] == "reply" || args[0] == "feedback" || args[0] == "serve")) {
        result.command = args[0];
        first = 1;
    }

    // The order matters for the two secret variables: when both are set, the file's secret is
    // applied last and wins.
    for (const auto& [variable, name] : {std::pair{"BRIGHTSTAKE_BACKEND_BIND", "bind"},
                                         std::pair{"BRIGHTSTAKE_BACKEND_PORT", "port"},
                                         std::pair{"BRIGHTSTAKE_BACKEND_DATA_DIR", "data-dir"},
                                         std::pair{"BRIGHTSTAKE_BACKEND_DB", "db"},
                                         std::pair{"BRIGHTSTAKE_BACKEND_SECRET", "secret"},
                                         std::pair{"BRIGHTSTAKE_BACKEND_SECRET_FILE", "secret-file"},
                                         std::pair{"BRIGHTSTAKE_BACKEND_INSTANCES", "instances"},
                                         std::pair{"BRIGHTSTAKE_BACKEND_GRAPH_URL", "graph-url"}}) {
        // An empty lookup function means no environment at all, and a variable set to nothing
        // counts as unset.
        const auto value = env ? env(variable) : std::nullopt;
        if (!value || value->empty()) continue;
        if (auto error = apply(settings, name, *value, variable); !error.empty()) {
            result.error = error;
            return result;
        }
    }

    // Split the options first, so that the config file is applied before the options
    // whatever their order.
    servers::LongOptions read = servers::readLongOptions(args, first);
    // Copied before the error check, so the caller learns that help was asked even when the
    // options are faulty.
    result.helpAsked = read.helpAsked;
    if (!read.error.empty()) {
        result.error = read.error;
        return result;
    }
    const auto& options = read.options;
    for (const auto& [name, value] : options) {
        if (name != "config") continue;
        if (auto error = applyConfigFile(settings, value); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    for (const auto& [name, value] : options) {
        if (name == "config") continue;
        // For serve, --user falls through to apply and is refused as an unknown setting; --message
        // likewise outside reply.
        if (name == "user" && result.command != "serve") {
            const auto id = parseWhole(value);
            if (!id || *id <= 0) {
                result.error = "--user: \"" + value + "\" is not an account id";
                return result;
            }
            result.user = *id;
            continue;
        }
        if (name == "message" && result.command == "reply") {
            result.message = value;
            continue;
        }
        // The secret stays out of the command line, where every user of the machine sees it.
        if (name == "secret") {
            result.error = "the secret is read from the config file or BRIGHTSTAKE_BACKEND_SECRET, not an option";
            return result;
        }
        // The source label names the option in the message, as in --port: "x" is not a port number
        // (0 to 65535).
        if (auto error = apply(settings, name, value, "--" + name); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    // Asking for help waives the options that reply requires.
    if (result.command == "reply" && !result.helpAsked) {
        if (!result.user) {
            result.error = "reply needs --user ID";
            return result;
        }
        if (result.message.empty()) {
            result.error = "reply needs --message TEXT";
            return result;
        }
    }
    // Can be judged only after all sources are merged, since the count may come from the
    // environment and the secret from the config file. The other commands skip it.
    if (result.command == "serve" && settings.instances > 1 && settings.secret.empty()) {
        // Each would make a secret of its own and refuse the others' tokens.
        result.error = "--instances " + std::to_string(settings.instances) +
                       ": several backends must sign with one shared secret (--secret-file, or secret_file in the config)";
        return result;
    }
    // The only place that fills settings, so each error return above leaves it empty.
    result.settings = settings;
    return result;
}

// The defaults in this text are written out by hand; a change to those in BackendSettings must be
// repeated here.
std::string backendUsage() {
    return "usage: brightstake-backend [serve] [--bind ADDRESS] [--port PORT] [--data-dir DIR] [--db URL] [--config FILE]\n"
           "       brightstake-backend reply --user ID --message TEXT [--data-dir DIR] [--db URL] [--config FILE]\n"
           "       brightstake-backend feedback [--user ID] [--data-dir DIR] [--db URL] [--config FILE]\n"
           "  --bind         listening address (default 127.0.0.1; env BRIGHTSTAKE_BACKEND_BIND)\n"
           "  --port         TCP port, 0 for any free one, printed as the first line (default 8000)\n"
           "  --data-dir     folder of the SQLite database and the generated secret (default backend-data)\n"
           "  --db           sqlite:PATH or postgresql://user@host/dbname (default SQLite in the data folder)\n"
           "  --config       a JSON object of settings: the option names above and secret, graph_url,\n"
           "                 workers, io_threads, body_limit, field_limit, request_timeout_seconds,\n"
           "                 graph_timeout_seconds, board_size, board_cache_milliseconds, friends_limit,\n"
           "                 history_limit,"
           " week_offset_minutes\n"
           "  --graph-url    the social network's graph, where social logins are checked\n"
           "  --secret-file  a file holding the secret that signs session tokens (shared with the game servers)\n"
           "  --instances    backends of this deployment (default 1); above 1 a shared secret is required\n"
           "  reply          stores an operator's answer in the account's feedback chat\n"
           "  feedback       lists the feedback chat, oldest first, of every account or one\n"
           "The secret that signs session tokens comes from --secret-file, the config file or\n"
           "BRIGHTSTAKE_BACKEND_SECRET(_FILE); without one, a single instance makes a random secret once and\n"
           "keeps it in DATA_DIR/secret. GET /health/live and /health/ready answer liveness and readiness.\n";
}

}  // namespace bs::backend

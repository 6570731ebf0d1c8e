// Command-line and environment settings of the speech service.
#include "speech_settings.h"

#include <boost/asio/ip/address.hpp>

#include <charconv>
#include <limits>

#include "common/long_options.h"

namespace bs::speech {
namespace {

// Accepts only text that is a decimal number from end to end. std::from_chars skips no spaces and
// takes no sign for an unsigned type, so " 80", "+80" and "-1" give nothing. "80x" stops at the x,
// leaving ptr short of end, and a value too large for the type comes back as an error in ec.
std::optional<unsigned long long> parseNumber(const std::string& text) {
    unsigned long long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Applies one named setting; returns the error text, empty when it was applied.
std::string apply(SpeechServerSettings& settings, const std::string& name, const std::string& value,
                  const std::string& source) {
    if (name == "host") {
        // make_address only parses and never looks a name up, so "localhost" is refused here. The
        // error_code overload reports bad text through ec instead of throwing.
        boost::system::error_code ec;
        boost::asio::ip::make_address(value, ec);
        if (ec) return source + ": \"" + value + "\" is not an IP address";
        settings.host = value;
        return {};
    }
    if (name == "allow-origin") {
        std::string error;
        if (!settings.webOrigins.add(value, error)) return source + ": " + error;
        return {};
    }
    // Parsed before the name is known to want a number, so an empty result is not yet an error;
    // each numeric branch below has to check it before use.
    const auto number = parseNumber(value);
    if (name == "port") {
        if (!number || *number > std::numeric_limits<unsigned short>::max()) {
            return source + ": \"" + value + "\" is not a port number (0 to 65535)";
        }
        // The range check above keeps this cast from wrapping: 65536 would otherwise turn into 0,
        // which asks for any free port.
        settings.port = static_cast<unsigned short>(*number);
        return {};
    }
    // Zero passes here, unlike for the two limits below, because 0 cache entries is how the cache
    // is turned off.
    if (name == "cache-entries" || name == "cache-bytes") {
        if (!number) return source + ": \"" + value + "\" is not a whole number";
        (name == "cache-entries" ? settings.cacheEntries : settings.cacheBytes) = static_cast<std::size_t>(*number);
        return {};
    }
    if (name == "max-connections" || name == "render-queue") {
        if (!number || *number < 1 || *number > 1'000'000)
            return source + ": \"" + value + "\" is not a whole number from 1 to 1000000";
        (name == "max-connections" ? settings.maxConnections : settings.renderQueue) = static_cast<std::size_t>(*number);
        return {};
    }
    // Only command-line names can end up here, since the environment table holds just three names
    // handled above; hence the fixed "--" in place of source.
    return "unknown option --" + name;
}

}  // namespace

// Both sources write into a local settings object that reaches the result only at the end, so a
// failure at any step leaves result.settings empty. With BRIGHTSTAKE_SPEECH_PORT=9000 and --port
// 0, the port is first 9000, then 0.
SettingsParse parseSpeechSettings(const std::vector<std::string>& args, const EnvLookup& env) {
    SettingsParse result;
    SpeechServerSettings settings;
    for (const auto& [variable, name] : {std::pair{"BRIGHTSTAKE_SPEECH_HOST", "host"},
                                         std::pair{"BRIGHTSTAKE_SPEECH_PORT", "port"},
                                         std::pair{"BRIGHTSTAKE_SPEECH_ALLOW_ORIGIN", "allow-origin"}}) {
        // An empty std::function throws when called, so a caller without an environment may pass
        // one and the lookup is skipped.
        const auto value = env ? env(variable) : std::nullopt;
        // A variable set to nothing counts as unset and keeps the default.
        if (!value || value->empty()) continue;
        if (auto error = apply(settings, name, *value, variable); !error.empty()) {
            result.error = error;
            return result;
        }
    }

    servers::LongOptions read = servers::readLongOptions(args);
    // Copied before the error check, so a request for help is still reported when the options are
    // faulty.
    result.helpAsked = read.helpAsked;
    if (!read.error.empty()) {
        result.error = read.error;
        return result;
    }
    for (const auto& [name, value] : read.options) {
        // The prefix makes the message name its origin, as in: --port: "70000" is not a port
        // number (0 to 65535).
        if (auto error = apply(settings, name, value, "--" + name); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    result.settings = settings;
    return result;
}

// The defaults are typed into this text, so a change in SpeechServerSettings must be repeated
// here; 33554432 is its 32 * 1024 * 1024.
std::string speechUsage() {
    return "usage: brightstake-speech [--host ADDRESS] [--port PORT] [--cache-entries N] [--cache-bytes N]\n"
           "                          [--max-connections N] [--render-queue N] [--allow-origin LIST]\n"
           "  --host           IP address to listen on (default 127.0.0.1; env BRIGHTSTAKE_SPEECH_HOST)\n"
           "  --port           TCP port, 0 for any free one, printed as the first line (default 8091; env BRIGHTSTAKE_SPEECH_PORT)\n"
           "  --cache-entries  most phrases kept rendered (default 512; 0 turns the cache off)\n"
           "  --cache-bytes    most bytes of rendered phrases kept (default 33554432)\n"
           "  --max-connections  most connections open at once; more are answered 503 (default 512)\n"
           "  --render-queue   most phrases waiting to be rendered; more are answered 503 (default 16)\n"
           "  --allow-origin   web pages (comma-separated origins such as http://host:8080) the browser lets\n"
           "                   play the audio, besides loopback pages (env BRIGHTSTAKE_SPEECH_ALLOW_ORIGIN)\n"
           "Serves GET /translate_tts?ie=UTF-8&tl=LANG&client=tw-ob&q=TEXT as audio/mpeg;\n"
           "LANG is en-US, en, vi-VN, vi, id-ID or id; TEXT is at most 200 characters.\n";
}

}  // namespace bs::speech

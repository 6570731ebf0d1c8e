// The speech service's settings and how they are read from the command line and environment.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/web_origins.h"
#include "speech_query.h"

namespace bs::speech {

inline constexpr unsigned short kDefaultSpeechPort = 8091;

struct SpeechServerSettings {
    std::string host = "127.0.0.1";  // an IP address; loopback unless the operator says otherwise
    unsigned short port = kDefaultSpeechPort;  // 0 asks the system for a free port
    std::size_t cacheEntries = 512;
    std::size_t cacheBytes = 32u * 1024u * 1024u;
    std::size_t maxTextChars = kDefaultMaxTextChars;
    int ioThreads = 2;
    // Connections open at once; one beyond it is answered 503 and closed at once. Lowered at
    // start to what the process's descriptor limit leaves room for.
    std::size_t maxConnections = 512;
    // Phrases waiting for the speech engine or being rendered; a new phrase beyond it is
    // answered 503 with Retry-After instead of waiting behind them all.
    std::size_t renderQueue = 16;
    // The web pages the browser lets play the call-outs (loopback ones and --allow-origin).
    servers::WebOrigins webOrigins;
};

struct SettingsParse {
    std::optional<SpeechServerSettings> settings;
    std::string error;     // set when the settings are unusable
    bool helpAsked = false;
};

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Reads BRIGHTSTAKE_SPEECH_HOST and BRIGHTSTAKE_SPEECH_PORT from `env`, then the options
// --host H, --port P, --cache-entries N, --cache-bytes N, --max-connections N and
// --render-queue N (also as --name=value), which
// win over the environment. --help or -h sets helpAsked.
SettingsParse parseSpeechSettings(const std::vector<std::string>& args, const EnvLookup& env);

// The usage text printed for --help and after a settings error.
std::string speechUsage();

}  // namespace bs::speech

// Operator settings: hosts, ports, links and other values that are not the player's choices.
//
// Sources, later ones winning: built-in defaults given at the call site, the settings file
// (one "key = value" per line; a '#' at the start of a line or after white space starts a
// comment, so "https://host/page#part" is a whole value), then environment variables named
// BRIGHTSTAKE_ followed by the key in upper case with '.' turned into '_'
// (speech.host -> BRIGHTSTAKE_SPEECH_HOST).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bs::engine {

class Settings {
public:
    // Reads a settings file; a missing file is not an error. Returns false on a malformed line
    // (the line is skipped and reported through `error`).
    static bool loadFile(const std::string& path, std::string* error = nullptr);
    static void set(std::string_view key, std::string_view value);
    static void clear();
    static std::string get(std::string_view key, std::string_view fallback);
    static long long getInt(std::string_view key, long long fallback);
    static std::string envName(std::string_view key);
    // The keys settings files set that `known` does not list, each once, in the order first
    // read; an entry ending in '.' stands for every key under it ("moregames.").
    static std::vector<std::string> unknownKeys(const std::vector<std::string_view>& known);
};

// The folder the game's assets are read from: the "assets.dir" setting, or the assets folder
// of the source tree the game was built from.
std::string assetsDir();

}  // namespace bs::engine

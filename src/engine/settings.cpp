// The settings file reader and the environment overrides.
#include "engine/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace bs::engine {
namespace {
// Keeps settings in one process-wide table and answers a lookup from the environment first, then
// the table, then the caller's fallback. Loading a file sends each well-formed line through the
// same setter that code uses, so a later write to a key replaces an earlier one. It also records
// the file's keys, which lets unlisted ones be reported afterwards. One mutex guards both the
// table and the key list.
std::mutex gMutex;
std::map<std::string, std::string, std::less<>> gValues;
std::vector<std::string> gFileKeys;  // the keys settings files set, in the order first read

std::string trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}
}  // namespace

bool Settings::loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) return true;
    bool ok = true;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A comment starts at a '#' that opens the line or follows white space, so that a
        // value may hold one ("https://host/page#part").
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line.resize(i);
                break;
            }
        const std::string text = trim(line);
        if (text.empty()) continue;
        // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c"; "a=" stores an empty
        // value, but "=b" is malformed.
        const auto eq = text.find('=');
        if (eq == std::string::npos || trim(std::string_view(text).substr(0, eq)).empty()) {
            ok = false;
            if (error) *error += path + ":" + std::to_string(number) + ": expected key = value\n";
            continue;
        }
        const std::string key = trim(std::string_view(text).substr(0, eq));
        set(key, trim(std::string_view(text).substr(eq + 1)));
        // Locked only after set() has returned: set() takes the same non-recursive mutex, so
        // holding it across that call would deadlock.
        std::lock_guard lock(gMutex);
        if (std::find(gFileKeys.begin(), gFileKeys.end(), key) == gFileKeys.end()) gFileKeys.push_back(key);
    }
    return ok;
}

std::vector<std::string> Settings::unknownKeys(const std::vector<std::string_view>& known) {
    std::lock_guard lock(gMutex);
    std::vector<std::string> unknown;
    for (const std::string& key : gFileKeys) {
        const bool listed = std::any_of(known.begin(), known.end(), [&](std::string_view k) {
            // The entry "moregames." covers "moregames.url" but not "moregames", which lacks the
            // dot.
            return k == key || (!k.empty() && k.back() == '.' && key.size() > k.size() && key.compare(0, k.size(), k) == 0);
        });
        if (!listed) unknown.push_back(key);
    }
    return unknown;
}

void Settings::set(std::string_view key, std::string_view value) {
    std::lock_guard lock(gMutex);
    gValues[std::string(key)] = std::string(value);
}

void Settings::clear() {
    std::lock_guard lock(gMutex);
    gValues.clear();
    gFileKeys.clear();
}

std::string Settings::envName(std::string_view key) {
    std::string name = "BRIGHTSTAKE_";
    // '.' and '-' both become '_', so "a.b" and "a-b" read the same variable.
    for (char c : key) name += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string Settings::get(std::string_view key, std::string_view fallback) {
    // A variable that is set but empty still wins over the table and the fallback.
    if (const char* env = std::getenv(envName(key).c_str())) return env;
    std::lock_guard lock(gMutex);
    if (auto it = gValues.find(key); it != gValues.end()) return it->second;
    return std::string(fallback);
}

long long Settings::getInt(std::string_view key, long long fallback) {
    const std::string text = get(key, "");
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range: "80x", " 80" and a missing or empty value all give
    // the fallback.
    if (ec != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

std::string assetsDir() { return Settings::get("assets.dir", BRIGHTSTAKE_DEFAULT_ASSETS_DIR); }

}  // namespace bs::engine

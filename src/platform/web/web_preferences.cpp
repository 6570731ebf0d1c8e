// Preferences in memory, written to IndexedDB as one JSON record at every flush.
#include "platform/web/web_preferences.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace bs::platform {
namespace {

// clang-format off
EM_JS(char*, bs_web_prefs_loaded, (), {
    var text = (typeof Module !== 'undefined' && Module.bsPrefsRecord) || "";
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});
// Gives 0 both when the page has no store function and when that function declines; flush() treats
// the two alike.
EM_JS(int, bs_web_prefs_store, (const char* text), {
    if (!Module.bsStorePrefs) return 0;
    return Module.bsStorePrefs(UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, bs_web_prefs_keep_aside, (), { if (Module.bsKeepPrefsAside) Module.bsKeepPrefsAside(); });
EM_JS(char*, bs_web_prefs_problem, (), {
    var text = Module.bsPrefsProblem || "";
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});
// clang-format on

std::string takeString(char* text) {
    // The text was allocated with _malloc on the JavaScript side, so it is this function's to free
    // once copied.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

}  // namespace

std::string WebPreferences::loadedRecord() { return takeString(bs_web_prefs_loaded()); }

// An empty record is a first start and leaves no notice; an unreadable one starts empty too but
// sets the notice. Neither case marks the set dirty, so a flush with no change and no save problem
// writes nothing.
WebPreferences::WebPreferences(std::string_view stored) {
    if (stored.empty()) return;
    if (auto values = decode(stored)) {
        // Copied first and moved second; the other way round values_ would be filled from an
        // emptied map.
        values_ = *values;
        stored_ = std::move(*values);
    } else {
        // Kept aside before anything overwrites it.
        bs_web_prefs_keep_aside();
        notice_ = "Your saved game in this browser could not be read, so a new one was started.";
    }
}

// Each value is wrapped in an object whose single key names its kind, so an int 3 under "a"
// becomes {"a":{"i":3}} and a float 3 comes back as a float, not an int.
std::string WebPreferences::encode(const Values& values) {
    nlohmann::json record = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const auto* s = std::get_if<std::string>(&value))
            record[key] = {{"s", *s}};
        else if (const auto* i = std::get_if<int>(&value))
            record[key] = {{"i", *i}};
        else
            record[key] = {{"f", std::get<float>(value)}};
    }
    // Compact output. Bytes that are not valid UTF-8 are written as the replacement character; the
    // default handler would throw here instead.
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<WebPreferences::Values> WebPreferences::decode(std::string_view text) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and is rejected by the next line.
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object()) return std::nullopt;
    Values values;
    for (const auto& [key, entry] : record.items()) {
        // All or nothing: one entry of the wrong shape rejects the whole record, so a profile is
        // never half loaded.
        if (!entry.is_object() || entry.size() != 1) return std::nullopt;
        // The tag and the JSON type must agree. {"i":2.5} is refused, while {"f":2} is accepted
        // and read as 2.0.
        if (entry.contains("s") && entry["s"].is_string())
            values[key] = entry["s"].get<std::string>();
        else if (entry.contains("i") && entry["i"].is_number_integer())
            values[key] = entry["i"].get<int>();
        else if (entry.contains("f") && entry["f"].is_number())
            values[key] = entry["f"].get<float>();
        else
            return std::nullopt;
    }
    return values;
}

bool WebPreferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// A key held with another kind counts as missing: the getters return the fallback and do not
// convert.
std::string WebPreferences::getString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string(fallback);
}

int WebPreferences::getInt(std::string_view key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

// Ints are not widened: after setInt("a", 3), getFloat("a", 1) returns 1.
float WebPreferences::getFloat(std::string_view key, float fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* f = std::get_if<float>(&it->second);
    return f ? *f : fallback;
}

// Replaces whatever the key held, its kind included, and marks the set dirty even when the value
// is the same.
void WebPreferences::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    dirty_ = true;
}

void WebPreferences::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

// A value that is not finite is dropped silently, and the key keeps what it had before.
void WebPreferences::setFloat(std::string_view key, float value) {
    // JSON has no room for infinities and NaN; they are not values a profile holds.
    if (!std::isfinite(value)) return;
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void WebPreferences::deleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

bool WebPreferences::flush() {
    // A reported save problem forces another write even when nothing has changed since the last
    // one.
    if (!dirty_ && saveProblem().empty()) return true;
    const std::string record = encode(values_);
    // When the page refuses, dirty_ and stored_ stay as they were, so the next flush tries again
    // with the full set.
    if (!bs_web_prefs_store(record.c_str())) return false;
    stored_ = values_;
    dirty_ = false;
    return true;
}

std::string WebPreferences::saveProblem() const { return takeString(bs_web_prefs_problem()); }

// Answers from the set last handed over, not the working one: a setString() shows up here only
// after a successful flush().
std::optional<std::string> WebPreferences::storedString(std::string_view key) const {
    const auto it = stored_.find(key);
    if (it == stored_.end()) return std::nullopt;
    const auto* s = std::get_if<std::string>(&it->second);
    if (!s) return std::nullopt;
    return *s;
}

}  // namespace bs::platform

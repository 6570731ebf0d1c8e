// The stored forms of the profile's values: texts, "True"/"False", decimal numbers, times.
#include "profile/profile_store.h"

#include "profile/craps_game_var.h"
#include "profile/stored_text.h"

namespace bs {
namespace {

// Only reports: the stored text is left as it is, so the same line is logged again at the next
// read until the key is rewritten.
void logUnreadable(std::string_view key, const std::string& text) {
    CrapsGameVar::LogString("profile: \"" + std::string(key) + "\" holds \"" + text + "\", using the default");
}

}  // namespace

// Needs no hasKey() test or parsing, because any stored text is acceptable as it stands.
std::string ProfileReader::text(std::string_view key, std::string_view fallback) const {
    return prefs_ ? prefs_->getString(key, fallback) : std::string(fallback);
}

bool ProfileReader::flag(std::string_view key, bool fallback) const {
    // Checking for the key first lets a missing value return the default quietly; only a text that
    // is present but unreadable gets logged.
    if (!prefs_ || !prefs_->hasKey(key)) return fallback;
    const std::string stored = prefs_->getString(key, boolText(fallback));
    if (const auto value = parseBoolText(stored)) return *value;
    logUnreadable(key, stored);
    return fallback;
}

std::int64_t ProfileReader::number(std::string_view key, std::int64_t fallback) const {
    if (!prefs_ || !prefs_->hasKey(key)) return fallback;
    // The fallback is passed in its stored form, so if it comes back from getString() it parses to
    // the same number.
    const std::string stored = prefs_->getString(key, int64Text(fallback));
    if (const auto value = parseInt64Text(stored)) return *value;
    logUnreadable(key, stored);
    return fallback;
}

float ProfileReader::decimal(std::string_view key, float fallback) const {
    if (!prefs_ || !prefs_->hasKey(key)) return fallback;
    const std::string stored = prefs_->getString(key, floatText(fallback));
    // parseFloatText refuses infinities and NaN, so a stored "nan" is logged and gives the
    // fallback.
    if (const auto value = parseFloatText(stored)) return *value;
    logUnreadable(key, stored);
    return fallback;
}

// Uses the preferences' own int slot, not the decimal text that number() reads; pair it with
// ProfileWriter::integer().
int ProfileReader::integer(std::string_view key, int fallback) const {
    return prefs_ ? prefs_->getInt(key, fallback) : fallback;
}

float ProfileReader::floatSlot(std::string_view key, float fallback) const {
    return prefs_ ? prefs_->getFloat(key, fallback) : fallback;
}

engine::DateTime ProfileReader::time(std::string_view key, engine::DateTime fallback) const {
    if (!prefs_ || !prefs_->hasKey(key)) return fallback;
    const std::string stored = prefs_->getString(key, "");
    if (const auto value = engine::DateTime::parse(stored)) return *value;
    logUnreadable(key, stored);
    return fallback;
}

// The flag, number, decimal and time writers all pass through here, so this one null test covers
// them too.
void ProfileWriter::text(std::string_view key, std::string_view value) {
    if (prefs_) prefs_->setString(key, value);
}
void ProfileWriter::flag(std::string_view key, bool value) { text(key, boolText(value)); }
void ProfileWriter::number(std::string_view key, std::int64_t value) { text(key, int64Text(value)); }
void ProfileWriter::decimal(std::string_view key, float value) { text(key, floatText(value)); }
void ProfileWriter::integer(std::string_view key, int value) {
    if (prefs_) prefs_->setInt(key, value);
}
void ProfileWriter::floatSlot(std::string_view key, float value) {
    if (prefs_) prefs_->setFloat(key, value);
}
// time() on the reader parses this text with DateTime::parse, so toString() must keep producing a
// form that parse() accepts.
void ProfileWriter::time(std::string_view key, engine::DateTime value) { text(key, value.toString()); }

}  // namespace bs

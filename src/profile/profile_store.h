// Typed reads of the profile's stored forms over the preferences, with their defaults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/datetime.h"
#include "engine/services.h"

namespace bs {

// Every read falls back to its default when there are no preferences, the key is missing
// or the stored text does not parse; an unreadable value is logged and start-up goes on.
class ProfileReader {
public:
    explicit ProfileReader(const engine::Preferences* prefs) : prefs_(prefs) {}

    std::string text(std::string_view key, std::string_view fallback) const;
    bool flag(std::string_view key, bool fallback) const;
    std::int64_t number(std::string_view key, std::int64_t fallback) const;
    float decimal(std::string_view key, float fallback) const;
    int integer(std::string_view key, int fallback) const;
    float floatSlot(std::string_view key, float fallback) const;
    engine::DateTime time(std::string_view key, engine::DateTime fallback) const;

private:
    const engine::Preferences* prefs_;
};

// Writes the stored forms; a missing preferences table writes nothing.
class ProfileWriter {
public:
    explicit ProfileWriter(engine::Preferences* prefs) : prefs_(prefs) {}

    void text(std::string_view key, std::string_view value);
    void flag(std::string_view key, bool value);
    void number(std::string_view key, std::int64_t value);
    void decimal(std::string_view key, float value);
    void integer(std::string_view key, int value);
    void floatSlot(std::string_view key, float value);
    void time(std::string_view key, engine::DateTime value);

private:
    engine::Preferences* prefs_;
};

}  // namespace bs

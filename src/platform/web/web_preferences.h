// The profile's preferences in the browser: the same keys and kinds as on the desktop, kept as
// one record in IndexedDB. The page reads the record before the game starts (web_shell.js);
// every flush hands the whole set to the browser in one transaction, so storage holds either
// the old or the new set, never a mix. The page flushes again when it is hidden.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/services.h"

namespace bs::platform {

class WebPreferences : public engine::Preferences {
public:
    // Reads the record the page loaded; `stored` is its JSON text (empty: no profile yet).
    explicit WebPreferences(std::string_view stored);
    // The record as loaded at page start by the shell.
    static std::string loadedRecord();

    bool hasKey(std::string_view key) const override;
    std::string getString(std::string_view key, std::string_view fallback) const override;
    int getInt(std::string_view key, int fallback) const override;
    float getFloat(std::string_view key, float fallback) const override;
    void setString(std::string_view key, std::string_view value) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void deleteKey(std::string_view key) override;
    bool flush() override;
    std::string openNotice() const override { return notice_; }
    std::string saveProblem() const override;
    std::optional<std::string> storedString(std::string_view key) const override;

    // The JSON record of a set of values, and back (nothing for a record that is not one).
    using Value = std::variant<std::string, int, float>;
    using Values = std::map<std::string, Value, std::less<>>;
    static std::string encode(const Values& values);
    static std::optional<Values> decode(std::string_view text);

private:
    Values values_;
    // What was last handed to storage.
    Values stored_;
    bool dirty_ = false;
    std::string notice_;
};

}  // namespace bs::platform

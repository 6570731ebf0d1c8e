// Persistent preferences on one SQLite file: cached in memory at open, written by flush.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/services.h"

struct sqlite3;

namespace bs::platform {

class SqliteStatement;

// Every value is read once when the store opens and served from memory afterwards; changes
// wait in memory until flush() writes all of them in one transaction, so a process that dies
// at any moment leaves either the old or the new set of values on disk, never a mix.
// Each key keeps its kind (text, integer or float): reading it as another kind gives the
// fallback. Main thread only.
class SqlitePreferences : public engine::Preferences {
public:
    struct Options {
        // How long a write waits for another process that holds the database.
        int busyTimeoutMs = 2000;
    };

    // Opens or creates the store. A file that is not a usable store is moved aside (kept,
    // renamed with a time stamp) and a fresh one is started; when no file can be used at all,
    // the store lives in memory for this run. Either way the game can go on.
    explicit SqlitePreferences(std::string path);
    SqlitePreferences(std::string path, Options options);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    bool hasKey(std::string_view key) const override;
    std::string getString(std::string_view key, std::string_view fallback) const override;
    int getInt(std::string_view key, int fallback) const override;
    float getFloat(std::string_view key, float fallback) const override;
    void setString(std::string_view key, std::string_view value) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void deleteKey(std::string_view key) override;
    bool flush() override;

    const std::string& path() const { return path_; }
    // Where an unusable file found at open was moved to; empty when none was.
    const std::string& movedAsidePath() const { return movedAside_; }
    // False when the store could not be kept in a file and lives in memory only.
    bool isPersistent() const { return persistent_; }
    // Changes that the next flush will write.
    std::size_t pendingCount() const { return pending_.size(); }

private:
    using Value = std::variant<std::string, int, float>;

    void open();
    bool tryOpen(const std::string& file, std::string& why, bool& unusable);
    bool loadAll(std::string& why);
    void closeDb();
    void set(std::string_view key, Value value);

    std::string path_;
    Options options_;
    std::string movedAside_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    std::unique_ptr<SqliteStatement> upsert_;
    std::unique_ptr<SqliteStatement> erase_;
    std::map<std::string, Value, std::less<>> values_;
    // Key -> new value, or nothing for a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
};

}  // namespace bs::platform

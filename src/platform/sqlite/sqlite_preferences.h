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

// The reason behind an SQLite result code (and the system's error number, 0 for none), in
// words a player can act on: "the disk is full (No space left on device)".
std::string describeFailure(int code, int systemErrno);

// Every value is read once when the store opens and served from memory afterwards; changes
// wait in memory until flush() writes all of them in one transaction, so a process that dies
// at any moment leaves either the old or the new set of values on disk, never a mix.
// Each key keeps its kind (text, integer or float): reading it as another kind gives the
// fallback. Main thread only.
class SqlitePreferences : public engine::Preferences {
public:
    // How an attempt to open the file ended.
    enum class Outcome { Ok, Damaged, Busy, Unavailable };
    struct Attempt {
        Outcome outcome = Outcome::Ok;
        std::string why;
        int code = 0;  // SQLite's extended result code, 0 when none
    };

    struct Options {
        // How long a write waits for another process that holds the database.
        int busyTimeoutMs = 2000;
    };

    // Opens or creates the store. Only a file that SQLite finds damaged or that is not this
    // game's store is moved aside (kept exactly as found, with its journal files) and a fresh
    // one started. A file that cannot be read or written for any other reason (a full disk,
    // permissions, a read-only folder) is never moved, replaced or written with defaults:
    // what could be read from it is served, saveProblem() says why saving fails, and every
    // flush tries again.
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
    std::string saveProblem() const override { return problem_; }
    std::string openNotice() const override;
    // A further sentence for the player about this store (the game's own reason for using it).
    void addOpenNotice(std::string text) { extraNotice_ = std::move(text); }
    std::optional<std::string> storedString(std::string_view key) const override;

    const std::string& path() const { return path_; }
    // Where an unusable file found at open was moved to; empty when none was.
    const std::string& movedAsidePath() const { return movedAside_; }
    // True while changes reach the file; false while they wait in memory (see saveProblem).
    bool isPersistent() const { return db_ != nullptr && problem_.empty(); }
    // True when the values served were read from the file (or the file is new).
    bool readFromFile() const { return loaded_; }
    // Changes that the next flush will write.
    std::size_t pendingCount() const { return pending_.size(); }

private:
    using Value = std::variant<std::string, int, float>;

    void open();
    // Opens the file for writing, checks it before anything is written, sets it up and, with
    // `load`, reads every value.
    Attempt tryOpen(bool create, bool load);
    // Reads every value from a file that cannot be opened for writing.
    Attempt readOnly();
    // Opens the file again for writing after an earlier failure, keeping the values in memory.
    bool reopenForWrite();
    bool writePending();
    bool loadAll(std::string& why);
    void closeDb();
    void set(std::string_view key, Value value);
    void setProblem(std::string text);

    std::string path_;
    Options options_;
    std::string movedAside_;
    // The values in memory are the file's (or the file did not exist): only then may the
    // file be written, so a profile that could not be read is never overwritten.
    bool loaded_ = false;
    // No file existed at open; a later flush may create it.
    bool missingAtOpen_ = false;
    std::string problem_;
    std::string extraNotice_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<SqliteStatement> upsert_;
    std::unique_ptr<SqliteStatement> erase_;
    std::map<std::string, Value, std::less<>> values_;
    // Key -> new value, or nothing for a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
};

}  // namespace bs::platform

// Reads from the in-memory copy, and the flush that writes every pending change at once.
#include "platform/sqlite/sqlite_preferences.h"

#include <cmath>
#include <filesystem>

#include "engine/log.h"
#include "platform/sqlite/sqlite_statement.h"

namespace bs::platform {

SqlitePreferences::SqlitePreferences(std::string path) : SqlitePreferences(std::move(path), Options{}) {}

SqlitePreferences::SqlitePreferences(std::string path, Options options)
    : path_(std::move(path)), options_(options) {
    open();
}

SqlitePreferences::~SqlitePreferences() { closeDb(); }

bool SqlitePreferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Sees changes that are not flushed yet, because set() and deleteKey() update values_ at once and
// only queue the file write.
std::string SqlitePreferences::getString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string(fallback);
}

// No conversion between kinds takes place: a key holding the float 3.0 gives the fallback here,
// not 3.
int SqlitePreferences::getInt(std::string_view key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

float SqlitePreferences::getFloat(std::string_view key, float fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

// Keeps two maps in step: values_ answers reads immediately, pending_ records what the next flush
// must write.
void SqlitePreferences::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    // Variant equality compares the kind as well as the content, so storing the float 1.0 over the
    // int 1 counts as a change. NaN never equals itself and is queued again each time.
    if (it != values_.end() && it->second == value) {
        // An unchanged value needs no write, unless a deletion of it is still pending.
        auto p = pending_.find(key);
        if (p == pending_.end() || p->second) return;
    }
    // Copies the value, since the original is moved into pending_ below.
    if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
    else it->second = value;
    // One entry per key: a later change replaces an earlier one, so a delete followed by a set is
    // flushed as a single upsert.
    pending_.insert_or_assign(std::string(key), std::optional<Value>(std::move(value)));
}

void SqlitePreferences::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }
void SqlitePreferences::setInt(std::string_view key, int value) { set(key, value); }
void SqlitePreferences::setFloat(std::string_view key, float value) { set(key, value); }

// A key that was set and deleted between two flushes still queues a deletion, which replaces the
// queued value.
void SqlitePreferences::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

namespace {

// Binds key, kind and value as parameters 1 to 3. The kind number (0 text, 1 integer, 2 float)
// keeps the word "NaN" stored for a float distinct from the text "NaN".
bool bindValue(SqliteStatement& stmt, const std::string& key, const std::variant<std::string, int, float>& value) {
    if (!stmt.bindText(1, key)) return false;
    if (const auto* text = std::get_if<std::string>(&value)) return stmt.bindInt(2, 0) && stmt.bindText(3, *text);
    if (const auto* number = std::get_if<int>(&value)) return stmt.bindInt(2, 1) && stmt.bindInt(3, *number);
    const float f = std::get<float>(value);
    if (!stmt.bindInt(2, 2)) return false;
    // Widening a float to double is exact, so no precision is lost on the way to the file.
    if (std::isfinite(f)) return stmt.bindDouble(3, static_cast<double>(f));
    // SQLite turns NaN into NULL, so the values without a finite number are stored as words.
    return stmt.bindText(3, std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity"));
}

}  // namespace

// With nothing pending this succeeds without touching the file, even when no connection is open.
bool SqlitePreferences::flush() {
    if (pending_.empty()) return true;
    // After a failure the file is opened again, so a cause that has gone (space freed, the
    // folder writable again) lets this save through.
    if (!db_ && !reopenForWrite()) {
        engine::DebugLog::write("preferences: flush failed, the changes wait for the next one: " + problem_);
        return false;
    }
    if (!writePending()) return false;
    setProblem({});
    return true;
}

bool SqlitePreferences::writePending() {
    std::string error;
    int code = SQLITE_OK;
    // Keeps the first error only, so a failing ROLLBACK cannot hide the cause. It is read straight
    // after the failure because later calls on the connection may replace it.
    auto note = [&] {
        if (!error.empty()) return;
        error = sqlite3_errmsg(db_);
        code = sqlite3_extended_errcode(db_);
    };
    auto run = [&](const char* sql) {
        SqliteStatement stmt(db_, sql);
        const bool done = stmt.valid() && stmt.step() == SQLITE_DONE;
        if (!done) note();
        return done;
    };
    // Takes the write lock up front, so a competing writer is met here rather than halfway through
    // the changes.
    bool ok = run("BEGIN IMMEDIATE");
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        SqliteStatement& stmt = it->second ? *upsert_ : *erase_;
        stmt.reset();
        ok = (it->second ? bindValue(stmt, it->first, *it->second) : stmt.bindText(1, it->first)) &&
             stmt.step() == SQLITE_DONE;
        if (!ok) note();
        stmt.reset();
    }
    // COMMIT can fail too, so pending_ is cleared only after it succeeds; until then every change
    // stays queued.
    ok = ok && run("COMMIT");
    if (ok) {
        pending_.clear();
        return true;
    }
    engine::DebugLog::write("preferences: flush failed, the changes wait for the next one: " + error);
    // SQLite ends the transaction itself on some errors, and a failed BEGIN opens none; autocommit
    // is then on and there is nothing to roll back.
    if (!sqlite3_get_autocommit(db_)) run("ROLLBACK");
    const std::string name = std::filesystem::path(path_).filename().string();
    setProblem(name + " cannot be written: " + describeFailure(code, sqlite3_system_errno(db_)) +
               "; the game plays on and keeps trying to save");
    // A connection whose file went away or became read-only does not recover by itself.
    const int primary = code & 0xff;
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE, 778, gives 778 &
    // 0xff = 10, SQLITE_IOERR. Other failures, such as a full disk or a busy database, keep the
    // connection for the next flush.
    if (primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) closeDb();
    return false;
}

}  // namespace bs::platform

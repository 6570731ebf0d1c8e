// Opening the preferences file: checks, the schema, moving an unusable file aside, and the
// first read of every value.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/datetime.h"
#include "engine/log.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "platform/sqlite/sqlite_statement.h"

namespace bs::platform {
namespace {

// Marks a file as this game's preference store ("BSPF"), so a database of some other
// program at the same path is recognised as not ours.
constexpr int kApplicationId = 0x42535046;
constexpr int kSchemaVersion = 1;

enum Kind { KindText = 0, KindInt = 1, KindFloat = 2 };

void log(const std::string& text) { engine::DebugLog::write("preferences: " + text); }

bool exec(sqlite3* db, std::string_view sql) {
    SqliteStatement stmt(db, sql);
    if (!stmt.valid()) return false;
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

// The first column of the first row, or nothing when the query fails.
std::optional<std::string> queryText(sqlite3* db, std::string_view sql) {
    SqliteStatement stmt(db, sql);
    if (!stmt.valid() || stmt.step() != SQLITE_ROW) return std::nullopt;
    return stmt.columnText(0);
}

std::optional<sqlite3_int64> queryInt(sqlite3* db, std::string_view sql) {
    SqliteStatement stmt(db, sql);
    if (!stmt.valid() || stmt.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(stmt.get(), 0);
}

// Another process holding the file is no reason to think the file is damaged.
bool isBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool hasOurColumns(sqlite3* db) {
    SqliteStatement stmt(db, "PRAGMA table_info(prefs)");
    if (!stmt.valid()) return false;
    std::string names;
    while (stmt.step() == SQLITE_ROW) names += stmt.columnText(1) + ",";
    return names == "key,kind,value,";
}

std::string timeStamp() {
    const std::time_t t = static_cast<std::time_t>(engine::DateTime::now().seconds);
    std::tm f{};
    localtime_r(&t, &f);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                  f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

// Renames the file and its journal companions to "<path>.broken-<time stamp>"; a second
// failure in the same second gets a counter so no earlier copy is overwritten.
std::string moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return {};
    const std::string base = path + ".broken-" + timeStamp();
    std::string target = base;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        log("could not move " + path + " aside: " + ec.message());
        return {};
    }
    // A stale journal would otherwise be replayed into the fresh file.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(path + companion, ignored)) fs::rename(path + companion, target + companion, ignored);
    }
    return target;
}

}  // namespace

void SqlitePreferences::closeDb() {
    upsert_.reset();
    erase_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqlitePreferences::open() {
    std::error_code ec;
    const auto parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    std::string why;
    bool unusable = false;
    if (tryOpen(path_, why, unusable)) {
        persistent_ = true;
        return;
    }
    if (unusable) {
        movedAside_ = moveAside(path_);
        if (!movedAside_.empty()) {
            log(path_ + " was not usable (" + why + "); kept it as " + movedAside_ + " and started a fresh profile");
            std::string again;
            if (tryOpen(path_, again, unusable)) {
                persistent_ = true;
                return;
            }
            why = again;
        }
    } else {
        log(path_ + " is in use by another process (" + why + "); nothing will be kept from this run");
    }
    log("keeping preferences in memory only: " + why);
    std::string ignored;
    if (!tryOpen(":memory:", ignored, unusable)) log("no in-memory store either: " + ignored);
}

bool SqlitePreferences::tryOpen(const std::string& file, std::string& why, bool& unusable) {
    closeDb();
    values_.clear();
    unusable = false;
    const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const std::string& what) {
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        why = what + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : std::string());
        unusable = !isBusy(code);
        closeDb();
        return false;
    };
    if (rc != SQLITE_OK) return fail("cannot open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);

    // Everything is checked before anything is written, so a file that is moved aside stays
    // exactly as it was found. The check is the first read: a file that is not a database
    // shows here.
    const auto check = queryText(db_, "PRAGMA quick_check");
    if (!check) return fail("cannot read");
    if (*check != "ok") {
        why = "check found damage: " + *check;
        unusable = true;
        closeDb();
        return false;
    }
    const auto objects = queryInt(db_, "SELECT count(*) FROM sqlite_master");
    const auto appId = queryInt(db_, "PRAGMA application_id");
    const auto version = queryInt(db_, "PRAGMA user_version");
    if (!objects || !appId || !version) return fail("cannot read the schema");
    const bool fresh = *objects == 0 && *appId == 0 && *version == 0;
    if (!fresh && (*appId != kApplicationId || *version != kSchemaVersion || !hasOurColumns(db_))) {
        why = "not a preference store of this game";
        unusable = true;
        closeDb();
        return false;
    }

    const auto mode = queryText(db_, "PRAGMA journal_mode=WAL");
    if (!mode) return fail("cannot set up the journal");
    if (*mode != "wal" && file != ":memory:") log("WAL journal not available, using " + *mode);
    // In WAL mode NORMAL keeps every commit atomic; only a power cut can lose the latest ones.
    if (!exec(db_, "PRAGMA synchronous=NORMAL")) return fail("cannot set up");
    if (fresh) {
        // Another copy of the game may be creating the same file at this moment.
        const bool created = exec(db_, "BEGIN IMMEDIATE") &&
                             exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                                       "kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID") &&
                             exec(db_, "PRAGMA application_id=" + std::to_string(kApplicationId)) &&
                             exec(db_, "PRAGMA user_version=" + std::to_string(kSchemaVersion)) &&
                             exec(db_, "COMMIT");
        if (!created) return fail("cannot create the table");
    }

    upsert_ = std::make_unique<SqliteStatement>(
        db_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    erase_ = std::make_unique<SqliteStatement>(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert_->valid() || !erase_->valid()) return fail("cannot prepare");
    if (!loadAll(why)) {
        unusable = true;
        closeDb();
        return false;
    }
    return true;
}

bool SqlitePreferences::loadAll(std::string& why) {
    SqliteStatement stmt(db_, "SELECT key, kind, value FROM prefs");
    if (!stmt.valid()) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW) {
        std::string key = stmt.columnText(0);
        const auto kind = sqlite3_column_int64(stmt.get(), 1);
        const int type = sqlite3_column_type(stmt.get(), 2);
        if (kind == KindText && type == SQLITE_TEXT) {
            values_[std::move(key)] = stmt.columnText(2);
        } else if (kind == KindInt && type == SQLITE_INTEGER) {
            const auto v = sqlite3_column_int64(stmt.get(), 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                log("skipped \"" + key + "\": integer out of range");
                continue;
            }
            values_[std::move(key)] = static_cast<int>(v);
        } else if (kind == KindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            // A finite double beyond the float range has no float value: it is skipped, as an
            // integer out of range is, and the reader takes its default.
            const double v = sqlite3_column_double(stmt.get(), 2);
            if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
                log("skipped \"" + key + "\": float out of range");
                continue;
            }
            values_[std::move(key)] = static_cast<float>(v);
        } else if (kind == KindFloat && type == SQLITE_TEXT) {
            // Values without a finite number are kept as words, since SQLite has no NaN.
            const std::string word = stmt.columnText(2);
            if (word == "NaN") values_[std::move(key)] = std::numeric_limits<float>::quiet_NaN();
            else if (word == "Infinity") values_[std::move(key)] = std::numeric_limits<float>::infinity();
            else if (word == "-Infinity") values_[std::move(key)] = -std::numeric_limits<float>::infinity();
            else log("skipped \"" + key + "\": not a float");
        } else {
            log("skipped \"" + key + "\": unknown kind or value");
        }
    }
    if (rc != SQLITE_DONE) {
        why = std::string("cannot read the values: ") + sqlite3_errmsg(db_);
        values_.clear();
        return false;
    }
    return true;
}

}  // namespace bs::platform

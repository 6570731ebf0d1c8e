// Opening the preferences file: checks, the schema, moving an unusable file aside, and the
// first read of every value.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <unistd.h>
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
constexpr const char* kKeepsTrying = "; the game plays on and keeps trying to save";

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

// What an SQLite result code says about the file: damaged, held by another process, or out
// of reach (disk, permissions, folder) while the file itself may be fine.
SqlitePreferences::Outcome outcomeOf(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return SqlitePreferences::Outcome::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return SqlitePreferences::Outcome::Busy;
    default:
        return SqlitePreferences::Outcome::Unavailable;
    }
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

std::string describeFailure(int code, int systemErrno) {
    std::string reason;
    switch (code & 0xff) {
    case SQLITE_FULL: reason = "the disk is full"; break;
    case SQLITE_READONLY: reason = "the profile's file or folder is read-only"; break;
    case SQLITE_PERM:
    case SQLITE_AUTH: reason = "permission was denied"; break;
    case SQLITE_CANTOPEN: reason = "the file cannot be opened"; break;
    case SQLITE_IOERR: reason = "the disk reported an error"; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: reason = "another program is using it"; break;
    default: reason = sqlite3_errstr(code); break;
    }
    // The system's own error is the more telling one where it names the cause.
    if (systemErrno == ENOSPC || systemErrno == EDQUOT) reason = "the disk is full";
    else if (systemErrno == EROFS) reason = "the profile's file or folder is read-only";
    else if (systemErrno == EACCES || systemErrno == EPERM) reason = "permission was denied";
    if (systemErrno != 0) reason += std::string(" (") + std::strerror(systemErrno) + ")";
    return reason;
}

namespace {

std::string reasonFor(int code, int systemErrno) { return describeFailure(code, systemErrno); }

// A path as an SQLite URI: the characters that URIs give a meaning are escaped.
std::string fileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0F];
        } else {
            uri += ch;
        }
    }
    return uri;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// SQLite reports a folder it cannot write as a journal file that cannot be opened; the
// system says what is really wrong.
std::string clearerReason(const std::string& path, const std::string& why) {
    auto parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) parent = ".";
    if (::access(parent.c_str(), W_OK) == 0) return why;
    const int error = errno;
    if (error == EROFS) return "the profile's file or folder is read-only (" + std::string(std::strerror(error)) + ")";
    return "the profile's folder cannot be written (" + std::string(std::strerror(error)) + ")";
}

// A connection that leaves the file and its journal files as they are when it closes: no
// checkpoint, so a write-ahead log is neither merged into the file nor deleted.
void keepJournalOnClose(sqlite3* db) { sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

}  // namespace

void SqlitePreferences::closeDb() {
    upsert_.reset();
    erase_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqlitePreferences::setProblem(std::string text) {
    if (text == problem_) return;
    if (!text.empty()) log("saving is not possible: " + text);
    else if (!problem_.empty()) log("saving works again");
    problem_ = std::move(text);
}

void SqlitePreferences::open() {
    std::error_code ec;
    const auto parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const std::string name = std::filesystem::path(path_).filename().string();

    missingAtOpen_ = !fileExists(path_);
    Attempt first = tryOpen(missingAtOpen_, true);
    if (first.outcome == Outcome::Ok) {
        loaded_ = true;
        return;
    }
    if (first.outcome == Outcome::Damaged) {
        // The checking connection has closed without touching the file or its log.
        movedAside_ = moveAside(path_);
        if (movedAside_.empty()) {
            setProblem(name + " is damaged and cannot be moved aside; it is left as it is");
            return;
        }
        // A log left behind would be replayed into the fresh file.
        if (fileExists(path_ + "-wal") || fileExists(path_ + "-journal")) {
            setProblem(name + " is damaged and its journal cannot be moved aside; both are left as they are");
            return;
        }
        log(path_ + " was not usable (" + first.why + "); kept it as " + movedAside_ + " and started a fresh profile");
        missingAtOpen_ = true;
        loaded_ = true;
        const Attempt fresh = tryOpen(true, true);
        if (fresh.outcome != Outcome::Ok) setProblem(name + " cannot be created: " + fresh.why + kKeepsTrying);
        return;
    }
    if (first.outcome == Outcome::Busy) {
        log(path_ + " is in use by another process (" + first.why + "); nothing will be kept from this run");
        setProblem(name + " is in use by another program");
        return;
    }
    // Out of reach for writing: the file stays exactly as it is, and what can be read of it
    // is the profile of this run.
    first.why = clearerReason(path_, first.why);
    if (missingAtOpen_) {
        loaded_ = true;
        setProblem(name + " cannot be created: " + first.why + kKeepsTrying);
        return;
    }
    const Attempt read = readOnly();
    if (read.outcome == Outcome::Ok) {
        loaded_ = true;
        setProblem(name + " cannot be written: " + first.why + kKeepsTrying);
    } else {
        setProblem(name + " cannot be read: " + read.why + "; this game plays on a fresh profile and leaves the file as it is");
    }
}

SqlitePreferences::Attempt SqlitePreferences::tryOpen(bool create, bool load) {
    closeDb();
    if (load) values_.clear();
    Attempt attempt;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    auto fail = [&](const std::string& what, std::optional<Outcome> outcome = std::nullopt) {
        attempt.code = db_ ? sqlite3_extended_errcode(db_) : rc;
        const int systemErrno = db_ ? sqlite3_system_errno(db_) : 0;
        attempt.outcome = outcome ? *outcome : outcomeOf(attempt.code);
        attempt.why = outcome ? what : reasonFor(attempt.code, systemErrno);
        if (!outcome) log(what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        closeDb();
        if (load) values_.clear();
        return attempt;
    };
    if (rc != SQLITE_OK) return fail("cannot open");
    keepJournalOnClose(db_);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);

    // Everything is checked before anything is written, so a file that is moved aside stays
    // exactly as it was found. The check is the first read: a file that is not a database
    // shows here.
    const auto check = queryText(db_, "PRAGMA quick_check");
    if (!check) return fail("cannot read");
    if (*check != "ok") return fail("check found damage: " + *check, Outcome::Damaged);
    const auto objects = queryInt(db_, "SELECT count(*) FROM sqlite_master");
    const auto appId = queryInt(db_, "PRAGMA application_id");
    const auto version = queryInt(db_, "PRAGMA user_version");
    if (!objects || !appId || !version) return fail("cannot read the schema");
    const bool fresh = *objects == 0 && *appId == 0 && *version == 0;
    if (!fresh && (*appId != kApplicationId || *version != kSchemaVersion || !hasOurColumns(db_)))
        return fail("not a preference store of this game", Outcome::Damaged);
    // A file the system lets us read but not write (a read-only folder or mount).
    if (sqlite3_db_readonly(db_, "main") == 1) {
        closeDb();
        if (load) values_.clear();
        return {Outcome::Unavailable, reasonFor(SQLITE_READONLY, 0), SQLITE_READONLY};
    }

    const auto mode = queryText(db_, "PRAGMA journal_mode=WAL");
    if (!mode) return fail("cannot set up the journal");
    if (*mode != "wal") log("WAL journal not available, using " + *mode);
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
        if (!created) {
            if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
            return fail("cannot create the table");
        }
    }

    upsert_ = std::make_unique<SqliteStatement>(
        db_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    erase_ = std::make_unique<SqliteStatement>(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert_->valid() || !erase_->valid()) return fail("cannot prepare");
    if (load && !loadAll(attempt.why)) return fail("cannot read the values");
    // Checked and ours: closing may now merge the log into the file as usual.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return attempt;
}

SqlitePreferences::Attempt SqlitePreferences::readOnly() {
    closeDb();
    values_.clear();
    Attempt attempt;
    auto fail = [&](Outcome outcome) {
        attempt.outcome = outcome;
        attempt.code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
        attempt.why = reasonFor(attempt.code, db_ ? sqlite3_system_errno(db_) : 0);
        closeDb();
        values_.clear();
        return attempt;
    };
    auto openWith = [&](const std::string& name, int flags) {
        closeDb();
        const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
        if (db_) {
            keepJournalOnClose(db_);
            sqlite3_extended_result_codes(db_, 1);
        }
        return rc == SQLITE_OK && queryText(db_, "PRAGMA quick_check") == std::optional<std::string>("ok");
    };
    bool open = openWith(path_, SQLITE_OPEN_READONLY);
    // In a read-only folder the journal's shared index cannot be made. The file alone holds
    // every value when no log waits beside it, so it is read as it stands.
    std::error_code ec;
    const bool noLog = !fileExists(path_ + "-wal") || std::filesystem::file_size(path_ + "-wal", ec) == 0;
    if (!open && noLog) open = openWith(fileUri(path_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (!open) return fail(Outcome::Unavailable);
    const auto appId = queryInt(db_, "PRAGMA application_id");
    if (!appId || *appId != kApplicationId || !hasOurColumns(db_)) return fail(Outcome::Damaged);
    if (!loadAll(attempt.why)) return fail(Outcome::Unavailable);
    closeDb();
    return attempt;
}

bool SqlitePreferences::reopenForWrite() {
    // Values that were never read from the file must never be written over it.
    if (!loaded_) return false;
    const bool create = missingAtOpen_ && !fileExists(path_);
    const Attempt attempt = tryOpen(create, false);
    if (attempt.outcome == Outcome::Ok) return true;
    const std::string why = clearerReason(path_, attempt.why);
    const std::string name = std::filesystem::path(path_).filename().string();
    setProblem(name + (create ? " cannot be created: " : " cannot be written: ") + why + kKeepsTrying);
    return false;
}

std::string SqlitePreferences::openNotice() const {
    std::string notice = extraNotice_;
    if (movedAside_.empty()) return notice;
    if (!notice.empty()) notice += " ";
    return notice + "Your profile was damaged and could not be read. It is kept as " +
           std::filesystem::path(movedAside_).filename().string() + " and a fresh profile has started.";
}

std::optional<std::string> SqlitePreferences::storedString(std::string_view key) const {
    auto read = [&](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        std::optional<std::string> value;
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
            keepJournalOnClose(db);
            SqliteStatement stmt(db, "SELECT value FROM prefs WHERE key = ?1 AND kind = 0");
            if (stmt.valid() && stmt.bindText(1, key) && stmt.step() == SQLITE_ROW) value = stmt.columnText(0);
        }
        sqlite3_close_v2(db);
        return value;
    };
    if (auto value = read(path_, SQLITE_OPEN_READONLY)) return value;
    // Where the journal's shared index cannot be made (a full disk, a read-only folder), the
    // file alone holds every value once no log waits beside it.
    std::error_code ec;
    if (fileExists(path_ + "-wal") && std::filesystem::file_size(path_ + "-wal", ec) > 0) return std::nullopt;
    return read(fileUri(path_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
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

// The SQLite engine of the backend's storage.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "sql_database.h"

namespace bs::backend {
namespace {

// $N placeholders become SQLite's ?N, which binds by the same number.
std::string sqliteText(std::string_view sql) {
    std::string out(sql);
    for (char& c : out) {
        if (c == '$') c = '?';
    }
    return out;
}

// The connections of this process to one database file write in turn, waiting on a mutex
// rather than on SQLite's busy handler, which sleeps and tries again (other processes on the
// same file still meet the busy handler).
std::shared_ptr<std::mutex> writerLock(const std::string& path) {
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<std::mutex>> registry;
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) key = path;
    std::lock_guard lock(registryMutex);
    for (auto it = registry.begin(); it != registry.end();) it = it->second.expired() ? registry.erase(it) : std::next(it);
    auto& slot = registry[key];
    auto mutex = slot.lock();
    if (!mutex) {
        mutex = std::make_shared<std::mutex>();
        slot = mutex;
    }
    return mutex;
}

class SqliteDatabase final : public SqlDatabase {
public:
    explicit SqliteDatabase(const std::string& path) : writer_(writerLock(path)), transaction_(*writer_, std::defer_lock) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw SqlError("cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
        script("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
    }
    ~SqliteDatabase() override {
        for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    SqlEngine engine() const override { return SqlEngine::sqlite; }

    SqlResult run(std::string_view sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* statement = prepared(sql);
        // A transaction holds the turn from its BEGIN to its end; a write on its own, while it runs.
        // (Every form of BEGIN: the ledger takes its write lock at once with BEGIN IMMEDIATE.)
        const bool begin = sql.substr(0, 5) == "BEGIN";
        const bool end = sql == "COMMIT" || sql == "ROLLBACK";
        if (begin && !transaction_.owns_lock()) transaction_.lock();
        std::unique_lock<std::mutex> turn(*writer_, std::defer_lock);
        if (!transaction_.owns_lock() && !sqlite3_stmt_readonly(statement)) turn.lock();
        struct EndTurn {
            std::unique_lock<std::mutex>& transaction;
            bool end;
            sqlite3* db;
            ~EndTurn() {
                if (end && transaction.owns_lock() && sqlite3_get_autocommit(db)) transaction.unlock();
            }
        } endTurn{transaction_, end, db_};
        // Kept for the next call: reset and unbound once this one is done, however it ends.
        struct Reset {
            sqlite3_stmt* s;
            ~Reset() {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        } reset{statement};
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(statement, index, *number);
            } else if (const auto* textValue = std::get_if<std::string>(&params[i])) {
                rc = sqlite3_bind_text(statement, index, textValue->data(), static_cast<int>(textValue->size()),
                                       SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_null(statement, index);
            }
            if (rc != SQLITE_OK) throw SqlError(std::string("bind: ") + sqlite3_errmsg(db_));
        }
        SqlResult result;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw SqlError(std::string("step: ") + sqlite3_errmsg(db_));
            const int columns = sqlite3_column_count(statement);
            SqlRow row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) continue;
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row[static_cast<std::size_t>(c)] =
                    std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
            }
            result.rows.push_back(std::move(row));
        }
        result.affected = sqlite3_changes64(db_);
        return result;
    }

    void script(std::string_view sql) override {
        char* error = nullptr;
        const std::string text(sql);
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw SqlError(message);
        }
    }

private:
    // Every statement is prepared once per connection. The store's statements are fixed texts
    // (values are always bound), so the cache stays small; past a bound, texts are not kept.
    sqlite3_stmt* prepared(std::string_view sql) {
        std::string text = sqliteText(sql);
        if (const auto found = statements_.find(text); found != statements_.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            throw SqlError(std::string("prepare: ") + sqlite3_errmsg(db_));
        }
        if (statements_.size() >= kMaxStatements) {
            for (auto& [kept, old] : statements_) sqlite3_finalize(old);
            statements_.clear();
        }
        statements_.emplace(std::move(text), statement);
        return statement;
    }

    static constexpr std::size_t kMaxStatements = 256;
    std::shared_ptr<std::mutex> writer_;
    std::unique_lock<std::mutex> transaction_;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlDatabase> openSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace bs::backend

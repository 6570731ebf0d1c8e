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
    // Only the character changes, so "id = $2" becomes "id = ?2" and the length stays the same.
    // The swap does not look at quoting: a '$' inside a literal changes too, so such text belongs
    // in a parameter.
    std::string out(sql);
    for (char& c : out) {
        if (c == '$') c = '?';
    }
    return out;
}

// WAL journal, foreign keys on, a commit synced at checkpoints (not each time), as the
// backend has always opened its file.
sqlite3* openFile(const std::string& path) {
    // SQLite's memory statistics take one process-wide mutex on every allocation, which the
    // backend's threads would contend for; nothing reads them. Set before SQLite starts up
    // (later it has no effect, and the call says so).
    static const bool quietAllocator = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)quietAllocator;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw SqlError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db, 10000);
    char* error = nullptr;
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                     &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        throw SqlError(message);
    }
    return db;
}

// One connection with the statements prepared on it, each prepared once. The store's
// statements are fixed texts (values are always bound), so the cache stays small; past a
// bound, texts are not kept.
class Connection {
public:
    explicit Connection(const std::string& path) : db_(openFile(path)) {}
    ~Connection() {
        for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }

    sqlite3_stmt* prepared(std::string_view sql) {
        if (const auto found = statements_.find(sql); found != statements_.end()) return found->second;
        const std::string text = sqliteText(sql);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            throw SqlError(std::string("prepare: ") + sqlite3_errmsg(db_));
        }
        if (statements_.size() >= kMaxStatements) {
            for (auto& [kept, old] : statements_) sqlite3_finalize(old);
            statements_.clear();
        }
        statements_.emplace(std::string(sql), statement);
        return statement;
    }

private:
    // Looked up by the text as the store wrote it, without making a string of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    static constexpr std::size_t kMaxStatements = 256;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> statements_;
};

// The connections of this process to one database file write in turn, on one connection
// they share, waiting on a mutex rather than on SQLite's busy handler, which sleeps and tries
// again (other processes on the same file still meet the busy handler). Only that connection
// writes, so its page cache stays good from one write to the next.
struct Writer {
    explicit Writer(const std::string& path) : connection(path) {}
    std::mutex mutex;
    Connection connection;
};

std::shared_ptr<Writer> writerFor(const std::string& path) {
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<Writer>> registry;
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) key = path;
    std::lock_guard lock(registryMutex);
    for (auto it = registry.begin(); it != registry.end();) it = it->second.expired() ? registry.erase(it) : std::next(it);
    auto& slot = registry[key];
    auto writer = slot.lock();
    if (!writer) {
        writer = std::make_shared<Writer>(path);
        slot = writer;
    }
    return writer;
}

class SqliteDatabase final : public SqlDatabase {
public:
    // The own connection first: it makes the file (and its WAL journal) when missing.
    explicit SqliteDatabase(const std::string& path)
        : own_(path), writer_(writerFor(path)), transaction_(writer_->mutex, std::defer_lock) {}

    SqlEngine engine() const override { return SqlEngine::sqlite; }

    SqlResult run(std::string_view sql, const std::vector<SqlValue>& params) override {
        // A transaction holds the turn from its BEGIN to its end; a write on its own, while it runs.
        // (Every form of BEGIN: the ledger takes its write lock at once with BEGIN IMMEDIATE.)
        // Both run on the shared writing connection; reads outside a transaction on this one.
        const bool begin = sql.substr(0, 5) == "BEGIN";
        const bool end = sql == "COMMIT" || sql == "ROLLBACK";
        if (begin && !transaction_.owns_lock()) transaction_.lock();
        std::unique_lock<std::mutex> turn(writer_->mutex, std::defer_lock);
        Connection* connection = &writer_->connection;
        sqlite3_stmt* statement = nullptr;
        if (!transaction_.owns_lock()) {
            statement = own_.prepared(sql);
            if (!sqlite3_stmt_readonly(statement)) {
                turn.lock();
                statement = nullptr;
            } else if (turn.try_lock()) {
                // A read while nobody writes goes to the writing connection too: its pages are
                // cached, where this connection's cache is dropped by every write of the others.
                statement = nullptr;
            } else {
                connection = &own_;
            }
        }
        if (statement == nullptr) statement = connection->prepared(sql);
        sqlite3* db = connection->db();
        struct EndTurn {
            std::unique_lock<std::mutex>& transaction;
            bool end;
            sqlite3* db;
            ~EndTurn() {
                if (end && transaction.owns_lock() && sqlite3_get_autocommit(db)) transaction.unlock();
            }
        } endTurn{transaction_, end, db};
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
            if (rc != SQLITE_OK) throw SqlError(std::string("bind: ") + sqlite3_errmsg(db));
        }
        SqlResult result;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw SqlError(std::string("step: ") + sqlite3_errmsg(db));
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
        result.affected = sqlite3_changes64(db);
        return result;
    }

    // Schema scripts write: they run on the writing connection, in its turn (or in the
    // transaction that holds it).
    void script(std::string_view sql) override {
        std::unique_lock<std::mutex> turn(writer_->mutex, std::defer_lock);
        if (!transaction_.owns_lock()) turn.lock();
        char* error = nullptr;
        const std::string text(sql);
        if (sqlite3_exec(writer_->connection.db(), text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw SqlError(message);
        }
    }

private:
    Connection own_;
    std::shared_ptr<Writer> writer_;
    std::unique_lock<std::mutex> transaction_;
};

}  // namespace

std::unique_ptr<SqlDatabase> openSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace bs::backend

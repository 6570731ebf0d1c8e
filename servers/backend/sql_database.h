// One connection to a SQL database, SQLite or PostgreSQL, spoken in one small dialect.
//
// Statements use $1, $2 ... for their parameters on both engines; values are always bound,
// never spliced into the text. Results come back as text (or nothing for NULL).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bs::backend {

enum class SqlEngine { sqlite, postgresql };

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SqlResult {
    std::vector<SqlRow> rows;
    std::int64_t affected = 0;  // rows changed by INSERT, UPDATE or DELETE
};

class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;
    virtual SqlEngine engine() const = 0;
    // Runs one statement. Throws SqlError with the engine's message on failure.
    virtual SqlResult run(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // Runs several statements without parameters (schema scripts).
    virtual void script(std::string_view sql) = 0;
    // Runs a statement whose rows are not wanted (a BEGIN, a row lock). PostgreSQL sends it
    // together with the next statement, in one round trip; SQLite runs it at once. When it
    // fails, the next statement throws its error.
    virtual void runWithNext(std::string_view sql, const std::vector<SqlValue>& params = {}) { run(sql, params); }
};

// Opens (creating when missing) the SQLite file: WAL journal, foreign keys on, a busy
// timeout so that concurrent writers wait instead of failing.
std::unique_ptr<SqlDatabase> openSqlite(const std::string& path);

// Connects with a libpq connection URI.
std::unique_ptr<SqlDatabase> openPostgres(const std::string& uri);

// Runs `body` in a transaction: commits when it returns, rolls back when it throws. On SQLite
// it takes the write lock at once (BEGIN IMMEDIATE), so that two writers wait for each other
// (the busy timeout) rather than fail on a stale snapshot.
template <class Body>
auto inTransaction(SqlDatabase& db, Body&& body) {
    db.runWithNext(db.engine() == SqlEngine::sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            db.run("COMMIT");
        } else {
            auto result = body();
            db.run("COMMIT");
            return result;
        }
    } catch (...) {
        try {
            db.run("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

}  // namespace bs::backend

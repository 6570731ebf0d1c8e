// The PostgreSQL engine of the backend's storage, over libpq.
#include <libpq-fe.h>

#include <cstdlib>
#include <string>
#include <unordered_map>

#include "sql_database.h"

namespace bs::backend {
namespace {

class PostgresDatabase final : public SqlDatabase {
public:
    explicit PostgresDatabase(const std::string& uri) {
        conn_ = PQconnectdb(uri.c_str());
        if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
            const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw SqlError("cannot connect to PostgreSQL: " + message);
        }
        // Notices (such as "relation already exists, skipping") are not errors worth a log line.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    }
    ~PostgresDatabase() override { PQfinish(conn_); }

    SqlEngine engine() const override { return SqlEngine::postgresql; }

    SqlResult run(std::string_view sql, const std::vector<SqlValue>& params) override {
        reconnectIfLost();
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*number);
                values[i] = texts[i].c_str();
            } else if (const auto* text = std::get_if<std::string>(&params[i])) {
                values[i] = text->c_str();
            }
        }
        PGresult* raw = nullptr;
        if (const std::string* name = prepared(sql, static_cast<int>(params.size()))) {
            raw = PQexecPrepared(conn_, name->c_str(), static_cast<int>(params.size()), values.data(), nullptr, nullptr, 0);
        } else {
            const std::string text(sql);
            raw = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
        }
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{raw};
        const auto status = PQresultStatus(raw);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            throw SqlError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
        }
        SqlResult result;
        const int rows = PQntuples(raw);
        const int columns = PQnfields(raw);
        result.rows.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            SqlRow row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(raw, r, c)) continue;
                row[static_cast<std::size_t>(c)] =
                    std::string(PQgetvalue(raw, r, c), static_cast<std::size_t>(PQgetlength(raw, r, c)));
            }
            result.rows.push_back(std::move(row));
        }
        const char* affected = PQcmdTuples(raw);
        result.affected = (affected && *affected) ? std::atoll(affected) : 0;
        return result;
    }

    void script(std::string_view sql) override {
        reconnectIfLost();
        const std::string text(sql);
        PGresult* raw = PQexec(conn_, text.c_str());
        const auto status = PQresultStatus(raw);
        PQclear(raw);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            throw SqlError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
        }
    }

private:
    // A database server that restarted leaves the connection broken: the failed request
    // has been answered with an error, and the next one tries a fresh connection.
    void reconnectIfLost() {
        if (PQstatus(conn_) != CONNECTION_BAD) return;
        PQreset(conn_);
        prepared_.clear();  // a new session knows none of them
    }

    // The name of `sql` prepared on this connection, preparing it the first time; transaction
    // control goes as it is.
    const std::string* prepared(std::string_view sql, int parameters) {
        if (sql == "BEGIN" || sql == "COMMIT" || sql == "ROLLBACK") return nullptr;
        std::string text(sql);
        if (const auto found = prepared_.find(text); found != prepared_.end()) return &found->second;
        if (prepared_.size() >= kMaxStatements) return nullptr;
        std::string name = "bs" + std::to_string(prepared_.size() + 1);
        PGresult* raw = PQprepare(conn_, name.c_str(), text.c_str(), parameters, nullptr);
        const bool ok = PQresultStatus(raw) == PGRES_COMMAND_OK;
        PQclear(raw);
        if (!ok) throw SqlError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
        return &prepared_.emplace(std::move(text), std::move(name)).first->second;
    }

    static constexpr std::size_t kMaxStatements = 256;
    PGconn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> prepared_;
};

}  // namespace

std::unique_ptr<SqlDatabase> openPostgres(const std::string& uri) { return std::make_unique<PostgresDatabase>(uri); }

}  // namespace bs::backend

// The PostgreSQL engine of the backend's storage, over libpq.
#include <libpq-fe.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "sql_database.h"

namespace bs::backend {
namespace {

class PostgresDatabase final : public SqlDatabase {
public:
    explicit PostgresDatabase(const std::string& uri) {
        conn_ = PQconnectdb(uri.c_str());
        if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
            // The text belongs to the connection, so it is copied before PQfinish frees it. The
            // destructor does not run when a constructor throws, which is why the connection is
            // closed here.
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
        // A rollback undoes what was never sent by not sending it.
        if (sql == "ROLLBACK") waiting_.clear();
        if (!waiting_.empty()) return runPipelined(sql, params);
        const Values values(params);
        PGresult* raw = nullptr;
        if (const std::string* name = prepared(sql, static_cast<int>(params.size()))) {
            raw = PQexecPrepared(conn_, name->c_str(), static_cast<int>(params.size()), values.pointers.data(), nullptr,
                                 nullptr, 0);
        } else {
            const std::string text(sql);
            raw = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr, values.pointers.data(),
                               nullptr, nullptr, 0);
        }
        const Result result{raw};
        const auto status = PQresultStatus(raw);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            throw SqlError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
        }
        return rowsOf(raw);
    }

    void runWithNext(std::string_view sql, const std::vector<SqlValue>& params) override {
        waiting_.push_back({std::string(sql), params});
    }

    void script(std::string_view sql) override {
        reconnectIfLost();
        const std::string text(sql);
        // Unlike PQexecParams, PQexec accepts several statements in one string. It stops at the
        // first failure and returns the last result, so one status check covers the script.
        PGresult* raw = PQexec(conn_, text.c_str());
        const auto status = PQresultStatus(raw);
        PQclear(raw);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            throw SqlError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
        }
    }

private:
    // Parameters as libpq takes them: text, or a null pointer for NULL.
    struct Values {
        explicit Values(const std::vector<SqlValue>& params) : texts(params.size()), pointers(params.size(), nullptr) {
            for (std::size_t i = 0; i < params.size(); ++i) {
                if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                    texts[i] = std::to_string(*number);
                    pointers[i] = texts[i].c_str();
                } else if (const auto* text = std::get_if<std::string>(&params[i])) {
                    pointers[i] = text->c_str();
                }
            }
        }
        std::vector<std::string> texts;
        std::vector<const char*> pointers;
    };
    struct Result {
        PGresult* r;
        ~Result() { PQclear(r); }
    };
    struct Waiting {
        std::string sql;
        std::vector<SqlValue> params;
    };

    static SqlResult rowsOf(PGresult* raw) {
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

    // The waiting statements and this one in one pipeline: sent together, run in order by the
    // server, answered in one round trip. The first failure is thrown once the pipeline is read
    // to its end; the statements after it were not run.
    SqlResult runPipelined(std::string_view sql, const std::vector<SqlValue>& params) {
        std::vector<Waiting> batch;
        batch.swap(waiting_);
        batch.push_back({std::string(sql), params});
        // Named statements are prepared beforehand, outside the pipeline.
        std::vector<const std::string*> names;
        for (const auto& statement : batch) names.push_back(prepared(statement.sql, static_cast<int>(statement.params.size())));
        std::vector<Values> values;
        values.reserve(batch.size());
        for (const auto& statement : batch) values.emplace_back(statement.params);
        if (PQenterPipelineMode(conn_) != 1) throw SqlError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
        std::string failure;
        std::size_t sent = 0;
        for (; sent < batch.size(); ++sent) {
            const int count = static_cast<int>(batch[sent].params.size());
            const int ok = names[sent] != nullptr
                               ? PQsendQueryPrepared(conn_, names[sent]->c_str(), count, values[sent].pointers.data(),
                                                     nullptr, nullptr, 0)
                               : PQsendQueryParams(conn_, batch[sent].sql.c_str(), count, nullptr,
                                                   values[sent].pointers.data(), nullptr, nullptr, 0);
            if (ok != 1) {
                failure = PQerrorMessage(conn_);
                break;
            }
        }
        SqlResult last;
        const bool synced = PQpipelineSync(conn_) == 1;
        if (!synced && failure.empty()) failure = PQerrorMessage(conn_);
        // Every result of what was sent, each followed by a null, then the sync's own.
        for (std::size_t i = 0; i < sent; ++i) {
            PGresult* raw = PQgetResult(conn_);
            if (raw == nullptr) break;
            const Result result{raw};
            const auto status = PQresultStatus(raw);
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                if (i + 1 == batch.size()) last = rowsOf(raw);
            } else if (failure.empty()) {
                const char* message = PQresultErrorMessage(raw);
                failure = message != nullptr && *message != '\0' ? message : "a statement before this one failed";
            }
            while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
        }
        // Up to the sync's result (a lost connection has none to give).
        for (int nulls = 0; synced && nulls < 4;) {
            PGresult* raw = PQgetResult(conn_);
            if (raw == nullptr) {
                ++nulls;
                if (PQstatus(conn_) == CONNECTION_BAD) break;
                continue;
            }
            const bool sync = PQresultStatus(raw) == PGRES_PIPELINE_SYNC;
            PQclear(raw);
            if (sync) break;
        }
        PQexitPipelineMode(conn_);
        if (!failure.empty()) throw SqlError("PostgreSQL: " + failure);
        return last;
    }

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
    std::vector<Waiting> waiting_;  // sent with the next statement
};

}  // namespace

std::unique_ptr<SqlDatabase> openPostgres(const std::string& uri) { return std::make_unique<PostgresDatabase>(uri); }

}  // namespace bs::backend

// The backend's repository: accounts with their session records, boards, gifts and the
// feedback chat. One interface, implemented over SQLite and PostgreSQL alike (sql_store).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sql_database.h"

namespace bs::backend {

struct Account {
    std::int64_t id = 0;
    std::string appid;
    std::string username;
    std::string facebookId;  // verified link; empty when none
    std::string email;       // verified link; empty when none
    std::int64_t balance = 0;    // the ledger's balance: chips not held by a game server
    std::int64_t multibalance = 0;
    std::int64_t period = 0;     // start of the weekly period of the last registration or upload
    std::string record;          // the last session record, a JSON object as uploaded
    std::int64_t createdAt = 0;
    std::int64_t currentLoginAt = 0;  // the last upload (or the registration)
    std::int64_t lastLoginAt = 0;     // the upload before it
    std::int64_t held = 0;            // chips a game server holds for a seat
    // Chips on the boards: those in the account and those at a table.
    std::int64_t worth() const { return balance + held; }
};

// A session upload's record; its balance goes through the ledger.
struct SessionWrite {
    std::string username;
    std::string record;
    std::int64_t now = 0;
    std::int64_t period = 0;
};

struct GiftRecord {
    std::int64_t id = 0;
    std::string appid;
    std::int64_t senderId = 0;
    std::string fromUsername;
    std::string giftfrom;
    std::string giftto;
    std::string giftname;
    int gifttype = 1;
    std::int64_t createdAt = 0;
};

enum class ConsumeResult { consumed, alreadyConsumed, notFound };

struct FeedbackRecord {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::string appid;
    std::string name;
    std::string message;
    std::string location;
    std::string language;
    std::string messagetype;
    std::int64_t createdAt = 0;
};

enum class LinkResult { linked, alreadyThis, takenByOther, accountHasOther };

class Store {
public:
    virtual ~Store() = default;

    virtual Account createAccount(const std::string& appid, const std::string& username, const std::string& record,
                                  std::int64_t now, std::int64_t period) = 0;
    virtual std::optional<Account> account(std::int64_t id) = 0;
    virtual std::optional<Account> accountByFacebookId(const std::string& appid, const std::string& facebookId) = 0;
    virtual std::optional<Account> accountByEmail(const std::string& appid, const std::string& email) = 0;
    // Links a verified identity to the account, unless another account holds it already.
    virtual LinkResult linkFacebookId(std::int64_t id, const std::string& facebookId) = 0;
    virtual LinkResult linkEmail(std::int64_t id, const std::string& email) = 0;
    // Replaces the session record (not the balance); false when the account does not exist.
    virtual bool saveSession(std::int64_t id, const SessionWrite& session) = 0;

    // Weekly board: accounts active in `period`, by worth (balance and held chips), best first (ties: older first).
    virtual std::vector<Account> weeklyBoard(const std::string& appid, std::int64_t period, int limit) = 0;
    // The account's place on that board, 0 when it is not on it.
    virtual std::int64_t weeklyRank(const Account& account, std::int64_t period) = 0;
    // Every (balance, id) of that board, best first.
    virtual std::vector<std::pair<std::int64_t, std::int64_t>> weeklyScores(const std::string& appid,
                                                                            std::int64_t period) = 0;
    // Tournament board: accounts with winnings, by winnings, best first.
    virtual std::vector<Account> tournamentBoard(const std::string& appid, int limit) = 0;
    virtual std::int64_t tournamentRank(const Account& account) = 0;
    virtual std::vector<std::pair<std::int64_t, std::int64_t>> tournamentScores(const std::string& appid) = 0;
    // The accounts linked to these Facebook ids, by balance or by winnings, best first.
    virtual std::vector<Account> friendsBoard(const std::string& appid, const std::vector<std::string>& facebookIds,
                                              bool byWinnings) = 0;

    // The gifts and requests for this Facebook id not yet consumed, oldest first.
    virtual std::vector<GiftRecord> waitingGifts(const std::string& appid, const std::string& giftto) = 0;
    virtual std::optional<GiftRecord> gift(std::int64_t id) = 0;
    virtual FeedbackRecord addFeedback(const FeedbackRecord& message) = 0;
    // The account's chat, the newest `limit` messages, oldest first.
    virtual std::vector<FeedbackRecord> feedbackHistory(std::int64_t accountId, int limit) = 0;
    // Every account's chat (or one account's), oldest first.
    virtual std::vector<FeedbackRecord> allFeedback(std::optional<std::int64_t> accountId) = 0;

    virtual std::int64_t accountCount() = 0;
    // A trivial round trip, for the health check.
    virtual bool ping() = 0;
    // The connection under the repository, for the ledger's transactions.
    virtual SqlDatabase& database() = 0;
};

// A repository over one connection. Applies the schema migrations that the database
// lacks before it returns.
std::unique_ptr<Store> makeSqlStore(std::unique_ptr<SqlDatabase> db);

// The current schema version that makeSqlStore migrates to.
int schemaVersion();

}  // namespace bs::backend

// The chips of every account: a balance and an append-only ledger beside it. Every movement is
// one entry (kind, amount, balance after, time, reference) written in the same transaction as
// the conditional update of the balance; a reference is unique, so a retried movement applies
// once. A balance never goes below zero and never above kMaxBalance.
//
// Money moves along these roads: the start balance at registration, the chips of a first
// social login, a session upload's plausible change, gifts (sender to the gift when sent, the
// gift to the receiver when consumed), and a seat's visit on a game server (hold, checkpoint,
// release or settlement). The tournament board's winnings are credited beside the ledger.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/chip_limits.h"
#include "sql_database.h"
#include "store.h"

namespace bs::backend {

inline constexpr std::int64_t kMaxMoney = servers::kMaxChips;          // one amount of a call
inline constexpr std::int64_t kMaxBalance = 1'000'000'000'000'000'000;  // what a balance may reach
inline constexpr std::int64_t kStartBalance = 10'000;                   // a new player's chips
inline constexpr std::int64_t kFirstSocialLoginChips = 100'000;         // granted once per account

struct LedgerEntry {
    std::string kind;
    std::int64_t amount = 0;
    std::int64_t balance = 0;  // after the entry
    std::int64_t time = 0;
    std::string ref;
};

struct Wallet {
    std::int64_t balance = 0;
    std::int64_t held = 0;
    std::vector<LedgerEntry> entries;  // newest first
};

// The account's state as the session upload judges a claim.
struct ClaimBasis {
    std::int64_t balance = 0;
    std::int64_t lastAcceptedAt = 0;  // the last accepted upload (or the registration)
    std::int64_t storedLevel = 1;     // the level of the stored record
};

struct SessionOutcome {
    enum Status { accepted, refused, onHold, noAccount } status = noAccount;
    std::int64_t claim = 0;
    std::int64_t balance = 0;  // the ledger's balance after the upload
    std::int64_t bound = 0;    // the largest increase that was plausible (refusals)
};

struct HoldOutcome {
    enum Status { held, heldElsewhere, noAccount } status = noAccount;
    std::int64_t amount = 0;
    std::int64_t balance = 0;
};

struct HoldFigures {
    enum Status { ok, unknown, closed, settled, otherNode } status = unknown;
    std::int64_t held = 0;
    std::int64_t money = 0;    // checkpoint: the stored money; release: the credited money
    std::int64_t round = -1;
    std::int64_t balance = 0;  // release: the balance after it
};

// The roads by which a game server writes a seat back: "leave", "drop", "game_over", "stop".
// A hold the backend closed by itself carries another reason ("expired", "recovered").
inline bool isReleaseReason(std::string_view reason) {
    return reason == "leave" || reason == "drop" || reason == "game_over" || reason == "stop";
}

enum class GiftSend { sent, notEnoughChips, requestLimit };

struct HoldRow;  // one seat's hold as stored

// What a tournament seat has won so far in its visit, as of a checkpoint.
struct TournamentShare {
    std::string tournament;
    std::int64_t winnings = 0;
};

class Ledger {
public:
    Ledger(SqlDatabase& db, std::int64_t leaseSeconds) : db_(db), leaseSeconds_(leaseSeconds) {}

    Wallet wallet(std::int64_t account, int limit);

    // Credits the start balance of a new account (once).
    void openAccount(std::int64_t account, std::int64_t now);
    // Credits the chips of a first social login (once per account).
    void grantFirstSocialLogin(std::int64_t account, std::int64_t now);

    // Stores the upload's record and applies its balance claim when `bound` allows it.
    // An upload without a balance claims nothing.
    SessionOutcome saveSession(std::int64_t account, const SessionWrite& write, std::optional<std::int64_t> claim,
                               const std::function<std::int64_t(const ClaimBasis&)>& bound);

    // A gift of chips takes them from the sender now; a request counts against the day's limit.
    GiftSend sendGift(GiftRecord& gift, std::int64_t amount, std::int64_t dayStart, int requestsPerDay);
    // Consumes the gift and, for chips, credits the receiver in the same transaction.
    ConsumeResult consumeGift(std::int64_t id, std::int64_t receiver, const std::string& giftto, std::int64_t now);

    // A seat's visit on a game server.
    HoldOutcome hold(std::int64_t account, const std::string& visit, const std::string& table,
                     const std::string& node, std::int64_t now);
    // `node`, when given, is the game-server node that holds the visit now (a table taken over
    // by another node keeps its visits): a recovery of the node that made the hold leaves it be.
    // A tournament seat's `share` is what the board gets should the backend settle the visit.
    // Given a `node` that is not the visit's, the call is refused (`otherNode`) unless it is
    // that node's take-over (`takeOver`), which makes the visit that node's.
    HoldFigures checkpoint(const std::string& visit, std::int64_t money, std::int64_t round, std::int64_t now,
                           const std::string& node = {}, const std::optional<TournamentShare>& share = {},
                           bool takeOver = false);
    // Given a `node`, an open visit of another node is refused (`otherNode`).
    HoldFigures release(const std::string& visit, std::int64_t money, const std::string& reason, std::int64_t now,
                        const std::string& node = {});
    // Settles every open hold of the node from its last checkpoint; the number settled.
    int recover(const std::string& node, std::int64_t now);
    // Settles every open hold whose lease ran out; the number settled.
    int settleExpired(std::int64_t now);
    // Adds a visit's tournament winnings to the account's board score (once per visit);
    // nothing when the account does not exist.
    std::optional<std::int64_t> creditTournament(std::int64_t account, std::int64_t amount, const std::string& visit,
                                                 const std::string& tournament, std::int64_t now);

private:
    // Moves `amount` (negative: a debit) on the account's balance with its entry. False when
    // the reference was applied before; throws Shortfall when the balance cannot take it.
    bool move(std::int64_t account, const std::string& kind, std::int64_t amount, const std::string& ref,
              std::int64_t now, std::int64_t* balanceAfter = nullptr);
    void lockAccount(std::int64_t account);
    std::optional<HoldRow> lockedHold(const std::string& visit);
    GiftSend sendGiftOnce(GiftRecord& gift, std::int64_t amount, std::int64_t dayStart, int requestsPerDay);
    void settle(const std::string& visit, const std::string& reason, std::int64_t now);
    // creditTournament's work, inside a transaction that holds the account's lock.
    std::optional<std::int64_t> creditBoard(std::int64_t account, std::int64_t amount, const std::string& visit,
                                            const std::string& tournament, std::int64_t now);
    // Closes the open hold with what it paid and gives its chips back to the balance's side.
    std::int64_t close(const std::string& visit, std::int64_t account, std::int64_t held, std::int64_t paid,
                       const std::string& reason, std::int64_t now);

    SqlDatabase& db_;
    std::int64_t leaseSeconds_;
};

// ISO 8601 UTC of a Unix time: "2027-01-04T05:00:00Z".
std::string isoTime(std::int64_t moment);

}  // namespace bs::backend

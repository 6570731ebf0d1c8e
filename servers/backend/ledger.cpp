// The ledger's movements: each one a conditional update of the balance and its entry, in one
// transaction.
#include "ledger.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include <nlohmann/json.hpp>

namespace bs::backend {

struct HoldRow {
    std::int64_t account = 0;
    std::int64_t held = 0;
    std::optional<std::int64_t> checkpoint;
    std::int64_t round = -1;
    bool open = false;
    std::int64_t paid = 0;
    std::int64_t balanceAfter = 0;
    std::string reason;
    std::string tournament;  // empty: not a tournament seat
    std::int64_t winnings = 0;
    std::string node;        // the game-server node that plays the seat now
};

namespace {

std::int64_t toInt(const std::optional<std::string>& text) {
    if (!text) return 0;
    std::int64_t value = 0;
    std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

// A movement the balance cannot take: a debit larger than it, or a credit past the ceiling.
struct Shortfall {};

constexpr const char* kHoldColumns =
    "account_id, held, checkpoint, round, open, paid, balance_after, reason, tournament, winnings, node";

std::optional<HoldRow> holdRow(SqlDatabase& db, const std::string& visit) {
    const auto result = db.run(std::string("SELECT ") + kHoldColumns + " FROM holds WHERE visit = $1", {visit});
    if (result.rows.empty()) return std::nullopt;
    const auto& row = result.rows[0];
    HoldRow h;
    h.account = toInt(row[0]);
    h.held = toInt(row[1]);
    if (row[2]) h.checkpoint = toInt(row[2]);
    h.round = toInt(row[3]);
    h.open = toInt(row[4]) == 1;
    h.paid = toInt(row[5]);
    h.balanceAfter = toInt(row[6]);
    h.reason = row[7].value_or("");
    h.tournament = row[8].value_or("");
    h.winnings = toInt(row[9]);
    h.node = row[10].value_or("");
    return h;
}

// The text of the top-level string member `key` of a stored JSON object, read without building
// the document (a session record is a few kilobytes and only its level is wanted here). None
// when the text is not a JSON object or the member is missing or no string.
std::optional<std::string> topLevelText(const std::string& json, const char* key) {
    struct Finder : nlohmann::json_sax<nlohmann::json> {
        const char* wantedKey = nullptr;
        int depth = 0;
        bool wanted = false;
        std::optional<std::string> found;
        bool null() override { return skip(); }
        bool boolean(bool) override { return skip(); }
        bool number_integer(number_integer_t) override { return skip(); }
        bool number_unsigned(number_unsigned_t) override { return skip(); }
        bool number_float(number_float_t, const string_t&) override { return skip(); }
        bool string(string_t& value) override {
            if (wanted && depth == 1) found = std::move(value);
            return skip();
        }
        bool binary(binary_t&) override { return skip(); }
        bool start_object(std::size_t) override {
            wanted = false;
            ++depth;
            return true;
        }
        bool key(string_t& name) override {
            wanted = depth == 1 && name == wantedKey;
            // A member named twice counts with its last value, as a parse of the whole would.
            if (wanted) found.reset();
            return true;
        }
        bool end_object() override {
            --depth;
            return true;
        }
        bool start_array(std::size_t) override {
            wanted = false;
            ++depth;
            return true;
        }
        bool end_array() override {
            --depth;
            return true;
        }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
        bool skip() {
            wanted = false;
            return true;
        }
    } finder;
    finder.wantedKey = key;
    const auto first = json.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || json[first] != '{' || !nlohmann::json::sax_parse(json, &finder)) {
        return std::nullopt;
    }
    return finder.found;
}

}  // namespace

std::string isoTime(std::int64_t moment) {
    const std::time_t t = static_cast<std::time_t>(moment);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

void Ledger::lockAccount(std::int64_t account) {
    // SQLite's immediate transaction holds the whole database already; PostgreSQL locks the row,
    // so that every movement of one account waits for the one before it.
    if (db_.engine() == SqlEngine::postgresql) db_.runWithNext("SELECT id FROM accounts WHERE id = $1 FOR UPDATE", {account});
}

bool Ledger::move(std::int64_t account, const std::string& kind, std::int64_t amount, const std::string& ref,
                  std::int64_t now, std::int64_t* balanceAfter) {
    std::int64_t balance = 0;
    if (db_.engine() == SqlEngine::postgresql) {
        // One round trip: the reference's check, the conditional update and its entry (the
        // update changes nothing when the reference was applied before).
        const auto result = db_.run(
            "WITH fresh AS (SELECT NOT EXISTS (SELECT 1 FROM ledger WHERE ref = $5) AS ok), "
            "moved AS (UPDATE accounts SET balance = balance + $3::bigint WHERE id = $1::bigint "
            "AND (SELECT ok FROM fresh) AND balance + $3::bigint BETWEEN 0 AND $6::bigint RETURNING balance), "
            "entry AS (INSERT INTO ledger (account_id, kind, amount, balance, created_at, ref) "
            "SELECT $1::bigint, $2::text, $3::bigint, balance, $4::bigint, $5::text FROM moved RETURNING balance) "
            "SELECT (SELECT ok FROM fresh)::int, (SELECT balance FROM entry)",
            {account, kind, amount, now, ref, kMaxBalance});
        if (toInt(result.rows.at(0).at(0)) != 1) return false;
        if (!result.rows[0][1]) throw Shortfall{};
        balance = toInt(result.rows[0][1]);
    } else {
        if (!db_.run("SELECT 1 FROM ledger WHERE ref = $1", {ref}).rows.empty()) return false;
        SqlResult changed;
        if (amount < 0) {
            changed = db_.run(
                "UPDATE accounts SET balance = balance - $1 WHERE id = $2 AND balance >= $1 RETURNING balance",
                {-amount, account});
        } else {
            changed = db_.run(
                "UPDATE accounts SET balance = balance + $1 WHERE id = $2 AND balance <= $3 RETURNING balance",
                {amount, account, kMaxBalance - amount});
        }
        if (changed.rows.empty()) throw Shortfall{};
        balance = toInt(changed.rows[0][0]);
        db_.run("INSERT INTO ledger (account_id, kind, amount, balance, created_at, ref) VALUES ($1, $2, $3, $4, $5, $6)",
                {account, kind, amount, balance, now, ref});
    }
    if (balanceAfter) *balanceAfter = balance;
    return true;
}

Wallet Ledger::wallet(std::int64_t account, int limit) {
    Wallet w;
    const auto figures = db_.run("SELECT balance, held FROM accounts WHERE id = $1", {account});
    if (figures.rows.empty()) return w;
    w.balance = toInt(figures.rows[0][0]);
    w.held = toInt(figures.rows[0][1]);
    const auto rows = db_.run(
        "SELECT kind, amount, balance, created_at, ref FROM ledger WHERE account_id = $1 ORDER BY id DESC LIMIT $2",
        {account, static_cast<std::int64_t>(limit)});
    for (const auto& row : rows.rows) {
        w.entries.push_back({row[0].value_or(""), toInt(row[1]), toInt(row[2]), toInt(row[3]), row[4].value_or("")});
    }
    return w;
}

void Ledger::openAccount(std::int64_t account, std::int64_t now) {
    inTransaction(db_, [&] { move(account, "start", kStartBalance, "start:" + std::to_string(account), now); });
}

void Ledger::grantFirstSocialLogin(std::int64_t account, std::int64_t now) {
    inTransaction(db_, [&] {
        lockAccount(account);
        try {
            move(account, "social", kFirstSocialLoginChips, "social:" + std::to_string(account), now);
        } catch (const Shortfall&) {
            // A balance at the ceiling takes no more.
        }
    });
}

SessionOutcome Ledger::saveSession(std::int64_t account, const SessionWrite& s, std::optional<std::int64_t> claimed,
                                   const std::function<std::int64_t(const ClaimBasis&)>& bound) {
    return inTransaction(db_, [&] {
        lockAccount(account);
        SessionOutcome out;
        const std::int64_t claim = claimed.value_or(0);
        out.claim = claim;
        // Read once the lock is held (a statement of its own: on PostgreSQL it sees what the
        // transaction it waited for wrote), with the open holds and the newest entry.
        const auto row = db_.run(
            "SELECT balance, claimed_at, record, (SELECT COUNT(*) FROM holds WHERE account_id = $1 AND open = 1), "
            "(SELECT COALESCE(MAX(id), 0) FROM ledger WHERE account_id = $1) FROM accounts WHERE id = $1",
            {account});
        if (row.rows.empty()) return out;
        const std::int64_t balance = toInt(row.rows[0][0]);
        ClaimBasis basis{balance, toInt(row.rows[0][1]), 1};
        if (const auto level = topLevelText(row.rows[0][2].value_or("{}"), "level")) {
            std::int64_t value = 1;
            std::from_chars(level->data(), level->data() + level->size(), value);
            basis.storedLevel = value < 1 ? 1 : value;
        }
        out.balance = balance;
        bool acceptedNow = false;
        if (toInt(row.rows[0][3]) > 0) {
            // A game server holds the seat's money: it, not the device, writes the balance back.
            out.status = SessionOutcome::onHold;
        } else if (!claimed) {
            out.status = SessionOutcome::accepted;
        } else if (claim < 0 || claim > kMaxMoney) {
            out.status = SessionOutcome::refused;
        } else if (claim == balance) {
            out.status = SessionOutcome::accepted;
            acceptedNow = true;
        } else {
            out.bound = claim > balance ? bound(basis) : 0;
            if (claim < balance || claim - balance <= out.bound) {
                const std::string ref = "session:" + std::to_string(account) + ":" + std::to_string(toInt(row.rows[0][4]));
                try {
                    move(account, "session", claim - balance, ref, s.now, &out.balance);
                    out.status = SessionOutcome::accepted;
                    acceptedNow = true;
                } catch (const Shortfall&) {
                    out.status = SessionOutcome::refused;
                }
            } else {
                out.status = SessionOutcome::refused;
            }
        }
        // Its outcome is known (the row is locked): on PostgreSQL it goes with the COMMIT.
        db_.runWithNext("UPDATE accounts SET username = $2, record = $3, period = $4, last_login_at = current_login_at, "
                "current_login_at = $5, claimed_at = CASE WHEN $6 = 1 THEN $5 ELSE claimed_at END WHERE id = $1",
                {account, s.username, s.record, s.period, s.now, static_cast<std::int64_t>(acceptedNow ? 1 : 0)});
        return out;
    });
}

GiftSend Ledger::sendGift(GiftRecord& g, std::int64_t amount, std::int64_t dayStart, int requestsPerDay) {
    try {
        return sendGiftOnce(g, amount, dayStart, requestsPerDay);
    } catch (GiftSend refused) {
        return refused;
    }
}

GiftSend Ledger::sendGiftOnce(GiftRecord& g, std::int64_t amount, std::int64_t dayStart, int requestsPerDay) {
    return inTransaction(db_, [&] {
        lockAccount(g.senderId);
        if (g.gifttype == 3) {
            const auto asked = db_.run(
                "SELECT COUNT(*) FROM gifts WHERE sender_id = $1 AND giftto = $2 AND gifttype = 3 AND created_at >= $3",
                {g.senderId, g.giftto, dayStart});
            if (toInt(asked.rows.at(0).at(0)) >= requestsPerDay) return GiftSend::requestLimit;
        }
        const auto inserted = db_.run(
            "INSERT INTO gifts (appid, sender_id, from_username, giftfrom, giftto, giftname, gifttype, created_at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
            {g.appid, g.senderId, g.fromUsername, g.giftfrom, g.giftto, g.giftname,
             static_cast<std::int64_t>(g.gifttype), g.createdAt});
        g.id = toInt(inserted.rows.at(0).at(0));
        if (g.gifttype == 1) {
            try {
                move(g.senderId, "gift_sent", -amount, "gift:" + std::to_string(g.id) + ":sent", g.createdAt);
            } catch (const Shortfall&) {
                // Undoes the gift's row with the rest of the transaction.
                throw GiftSend::notEnoughChips;
            }
        }
        return GiftSend::sent;
    });
}

ConsumeResult Ledger::consumeGift(std::int64_t id, std::int64_t receiver, const std::string& giftto,
                                  std::int64_t now) {
    return inTransaction(db_, [&] {
        // The one conditional update decides: of two consumes at once, exactly one changes the row,
        // and only that one credits the chips.
        const auto changed = db_.run(
            "UPDATE gifts SET consumed_at = $3 WHERE id = $1 AND giftto = $2 AND consumed_at IS NULL "
            "RETURNING gifttype, giftname",
            {id, giftto, now});
        if (changed.rows.empty()) {
            const auto found = db_.run("SELECT 1 FROM gifts WHERE id = $1 AND giftto = $2", {id, giftto});
            return found.rows.empty() ? ConsumeResult::notFound : ConsumeResult::alreadyConsumed;
        }
        if (toInt(changed.rows[0][0]) == 1) {
            lockAccount(receiver);
            try {
                move(receiver, "gift_received", toInt(changed.rows[0][1]), "gift:" + std::to_string(id) + ":received",
                     now);
            } catch (const Shortfall&) {
                // A balance at the ceiling takes no more; the gift is consumed all the same.
            }
        }
        return ConsumeResult::consumed;
    });
}

HoldOutcome Ledger::hold(std::int64_t account, const std::string& visit, const std::string& table,
                         const std::string& node, std::int64_t now) {
    return inTransaction(db_, [&] {
        HoldOutcome out;
        lockAccount(account);
        const auto figures = db_.run("SELECT balance FROM accounts WHERE id = $1", {account});
        if (figures.rows.empty()) return out;
        if (const auto same = holdRow(db_, visit)) {
            // The same visit again: the figures of the first answer, nothing moves.
            if (same->account != account) {
                out.status = HoldOutcome::heldElsewhere;
                return out;
            }
            out.status = HoldOutcome::held;
            out.amount = same->held;
            out.balance = toInt(figures.rows[0][0]);
            return out;
        }
        const auto open = db_.run("SELECT visit, lease_until FROM holds WHERE account_id = $1 AND open = 1", {account});
        if (!open.rows.empty()) {
            if (toInt(open.rows[0][1]) > now) {
                out.status = HoldOutcome::heldElsewhere;
                return out;
            }
            settle(open.rows[0][0].value_or(""), "expired", now);
        }
        const std::int64_t balance = toInt(db_.run("SELECT balance FROM accounts WHERE id = $1", {account}).rows[0][0]);
        // A seat takes at most what one call may write back; the rest waits in the balance.
        const std::int64_t held = std::min(balance, kMaxMoney);
        db_.run("INSERT INTO holds (visit, account_id, table_name, node, held, round, lease_until, open, created_at) "
                "VALUES ($1, $2, $3, $4, $5, -1, $6, 1, $7)",
                {visit, account, table, node, held, now + leaseSeconds_, now});
        if (held > 0) move(account, "hold", -held, "hold:" + visit, now);
        db_.run("UPDATE accounts SET held = held + $2 WHERE id = $1", {account, held});
        out.status = HoldOutcome::held;
        out.amount = held;
        out.balance = balance - held;
        return out;
    });
}

HoldFigures Ledger::checkpoint(const std::string& visit, std::int64_t money, std::int64_t round, std::int64_t now,
                               const std::string& node, const std::optional<TournamentShare>& share, bool takeOver) {
    return inTransaction(db_, [&] {
        HoldFigures out;
        const auto h = lockedHold(visit);
        if (!h) return out;
        out.held = h->held;
        if (!h->open) {
            out.status = HoldFigures::closed;
            return out;
        }
        // Only the node that plays the seat writes it; another node becomes that node only by
        // taking the table over, and from then on the old one is refused.
        if (!node.empty() && node != h->node) {
            if (!takeOver) {
                out.status = HoldFigures::otherNode;
                return out;
            }
            db_.run("UPDATE holds SET node = $2 WHERE visit = $1", {visit, node});
        }
        out.status = HoldFigures::ok;
        if (round < h->round) {
            out.money = h->checkpoint.value_or(h->held);
            out.round = h->round;
            return out;
        }
        db_.run("UPDATE holds SET checkpoint = $2, round = $3, lease_until = $4 WHERE visit = $1",
                {visit, money, round, now + leaseSeconds_});
        if (share) {
            db_.run("UPDATE holds SET tournament = $2, winnings = $3 WHERE visit = $1",
                    {visit, share->tournament, share->winnings});
        }
        out.money = money;
        out.round = round;
        return out;
    });
}

// The visit's hold, read again once its account is locked (it may have changed meanwhile).
std::optional<HoldRow> Ledger::lockedHold(const std::string& visit) {
    const auto h = holdRow(db_, visit);
    if (!h) return h;
    lockAccount(h->account);
    return holdRow(db_, visit);
}

void Ledger::settle(const std::string& visit, const std::string& reason, std::int64_t now) {
    const auto h = holdRow(db_, visit);
    if (!h || !h->open) return;
    // Never more than the seat was known to have: its last checkpoint, or what it brought.
    close(visit, h->account, h->held, h->checkpoint.value_or(h->held), reason, now);
    // The server would have given the board the seat's winnings as it left: as of the same checkpoint.
    if (!h->tournament.empty() && h->winnings > 0) creditBoard(h->account, h->winnings, visit, h->tournament, now);
}

std::int64_t Ledger::close(const std::string& visit, std::int64_t account, std::int64_t held, std::int64_t paid,
                           const std::string& reason, std::int64_t now) {
    std::int64_t balance = toInt(db_.run("SELECT balance FROM accounts WHERE id = $1", {account}).rows[0][0]);
    try {
        if (paid > 0) move(account, "release", paid, "release:" + visit, now, &balance);
    } catch (const Shortfall&) {
        // A balance at the ceiling takes no more.
    }
    db_.run("UPDATE holds SET open = 0, paid = $2, balance_after = $3, reason = $4, closed_at = $5 WHERE visit = $1",
            {visit, paid, balance, reason, now});
    db_.run("UPDATE accounts SET held = held - $2 WHERE id = $1", {account, held});
    return balance;
}

HoldFigures Ledger::release(const std::string& visit, std::int64_t money, const std::string& reason, std::int64_t now,
                            const std::string& node) {
    return inTransaction(db_, [&] {
        HoldFigures out;
        const auto h = lockedHold(visit);
        if (!h) return out;
        if (!h->open) {
            // A second release answers the first; a hold the backend settled says so.
            out.status = isReleaseReason(h->reason) ? HoldFigures::ok : HoldFigures::settled;
            out.money = h->paid;
            out.balance = h->balanceAfter;
            return out;
        }
        // A node whose table another node has taken over pays nothing out.
        if (!node.empty() && node != h->node) {
            out.status = HoldFigures::otherNode;
            return out;
        }
        out.status = HoldFigures::ok;
        out.money = money;
        out.balance = close(visit, h->account, h->held, money, reason, now);
        return out;
    });
}

int Ledger::recover(const std::string& node, std::int64_t now) {
    const auto open = db_.run("SELECT visit, account_id FROM holds WHERE node = $1 AND open = 1", {node});
    int settled = 0;
    for (const auto& row : open.rows) {
        inTransaction(db_, [&] {
            lockAccount(toInt(row[1]));
            settle(row[0].value_or(""), "recovered", now);
        });
        ++settled;
    }
    return settled;
}

int Ledger::settleExpired(std::int64_t now) {
    const auto open = db_.run("SELECT visit, account_id FROM holds WHERE open = 1 AND lease_until <= $1", {now});
    for (const auto& row : open.rows) {
        inTransaction(db_, [&] {
            lockAccount(toInt(row[1]));
            // Renewed by a checkpoint since it was listed: it lives on.
            const auto lease = db_.run("SELECT lease_until FROM holds WHERE visit = $1 AND open = 1", {row[0].value_or("")});
            if (!lease.rows.empty() && toInt(lease.rows[0][0]) <= now) settle(row[0].value_or(""), "expired", now);
        });
    }
    return static_cast<int>(open.rows.size());
}

std::optional<std::int64_t> Ledger::creditTournament(std::int64_t account, std::int64_t amount,
                                                     const std::string& visit, const std::string& tournament,
                                                     std::int64_t now) {
    return inTransaction(db_, [&]() -> std::optional<std::int64_t> {
        lockAccount(account);
        return creditBoard(account, amount, visit, tournament, now);
    });
}

std::optional<std::int64_t> Ledger::creditBoard(std::int64_t account, std::int64_t amount, const std::string& visit,
                                                const std::string& tournament, std::int64_t now) {
    const std::string ref = "tournament:" + visit;
    const auto before = db_.run("SELECT multibalance FROM accounts WHERE id = $1", {account});
    if (before.rows.empty()) return std::nullopt;
    if (!db_.run("SELECT 1 FROM board_credits WHERE ref = $1", {ref}).rows.empty()) return toInt(before.rows[0][0]);
    const auto changed = db_.run(
        "UPDATE accounts SET multibalance = multibalance + $2 WHERE id = $1 AND multibalance <= $3 "
        "RETURNING multibalance",
        {account, amount, kMaxBalance - amount});
    if (changed.rows.empty()) return toInt(before.rows[0][0]);
    db_.run("INSERT INTO board_credits (ref, account_id, tournament, amount, created_at) VALUES ($1, $2, $3, $4, $5)",
            {ref, account, tournament, amount, now});
    return toInt(changed.rows[0][0]);
}

}  // namespace bs::backend

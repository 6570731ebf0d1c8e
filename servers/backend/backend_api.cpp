// The endpoints: what each accepts, who may call it, what it stores and answers.
#include "backend_api.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include "backend_records.h"
#include "claim_bound.h"
#include "ledger.h"
#include "session_token.h"
#include "weekly_period.h"

namespace bs::backend {
namespace {

constexpr std::size_t kNameLimit = 128;      // bytes of a player's name
constexpr std::size_t kMessageLimit = 1000;  // bytes of one chat message
// The upper bound for the chips in one gift, checked before the ledger is asked to move them.
constexpr std::int64_t kLargestGift = 1'000'000'000'000;

// A refusal: thrown by the checks, answered as an error envelope with this status.
struct Refusal {
    // The HTTP status, which handle() copies into the answer unchanged.
    unsigned status;
    // Shown to the caller, so details meant for the operators go into the note instead.
    std::string message;
    std::string note;  // for the log only
};

// Does not return, so code after a failed check may rely on what was checked, and a switch case
// ending in it does not fall through.
[[noreturn]] void refuse(unsigned status, std::string message, std::string note = {}) {
    throw Refusal{status, std::move(message), std::move(note)};
}

// Empty text is not a number. Signs and spaces fail as well, which wholeNumber() alone would not
// ensure for a minus.
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The entire text must be one decimal number that fits 64 bits. "-5" is read, while "12x", " 12",
// "+12" and an overflowing value give nothing.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The id stays text and is compared as text from here on, so "7" and "07" are two different
// applications.
std::string appIdOf(std::string_view text) {
    if (!allDigits(text) || text.size() > 10) refuse(400, "The application id must be a number");
    return std::string(text);
}

// Eighteen digits fit 64 bits whatever they are, so the length check rules out overflow. Zero is
// refused; leading zeros are accepted, and "007" is account 7.
std::int64_t serverIdOf(std::string_view text, const char* what = "The server id") {
    const auto id = allDigits(text) && text.size() <= 18 ? wholeNumber(text) : std::nullopt;
    if (!id || *id <= 0) refuse(400, std::string(what) + " must be a positive whole number");
    return *id;
}

// Kept as text because twenty digits can exceed 64 bits. Without leading zeros an id has a single
// spelling, so text comparison is enough. allDigits() comes first, as it rules out the empty text
// before text[0] is read.
bool validFacebookId(std::string_view text) {
    return allDigits(text) && text.size() <= 20 && text[0] != '0';
}

std::string facebookIdOf(std::string_view text, const char* what = "The Facebook id") {
    if (!validFacebookId(text)) refuse(400, std::string(what) + " must be a number");
    return std::string(text);
}

// Turns each %XX into one byte: "%40" gives 4 * 16 + 0 = 64, an "@". A plus sign stays a plus, as
// this decodes a path and not a form.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            const auto hexValue = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            // Both hex digits must lie inside the text: in "%4" the index i + 2 equals the size,
            // 2, and the escape is refused.
            if (i + 2 >= text.size()) refuse(400, "A broken %-escape in the path");
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) refuse(400, "A broken %-escape in the path");
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Decodes first, so that the length and character checks see the real address rather than its
// escapes. The result is the lower-case key under which accounts are looked up and linked.
std::string emailOf(std::string_view text) {
    std::string email = percentDecoded(text);
    if (email.empty() || email.size() > 254 || email.find('@') == std::string::npos) {
        refuse(400, "The e-mail id must be an e-mail address");
    }
    for (char& c : email) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed; they pass,
        // while control characters and spaces are refused.
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) refuse(400, "The e-mail id must be an e-mail address");
        // Lower-cases ASCII letters alone, independent of the locale, leaving the bytes of other
        // characters as they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return email;
}

// A member's text within the limit (a null is empty); anything else is refused.
template <class J>
const std::string& checkedText(const J& value, std::string_view key, std::size_t limit) {
    // The function returns a reference, so the empty text for a null needs storage that outlives
    // the call.
    static const std::string empty;
    if (value.is_null()) return empty;
    if (!value.is_string()) refuse(400, "\"" + std::string(key) + "\" must be a string");
    // Refers into the JSON value itself, so the caller must copy the text before the body is moved
    // or changed.
    const auto& text = value.template get_ref<const std::string&>();
    if (text.size() > limit) {
        refuse(413, "\"" + std::string(key) + "\" is too long: at most " + std::to_string(limit) + " bytes");
    }
    // JSON can carry a NUL as an escape inside an otherwise valid string, so it has to be looked
    // for here.
    if (text.find('\0') != std::string::npos) refuse(400, "\"" + std::string(key) + "\" holds a NUL character");
    return text;
}

// A text member: absent is empty; anything else must be a string within the limit.
template <class J>
std::string textMember(const J& body, const char* key, std::size_t limit) {
    const auto found = body.find(key);
    if (found == body.end()) return {};
    return checkedText(*found, key, limit);
}

// A whole-number member sent as a JSON number or as decimal text.
template <class J>
std::optional<std::int64_t> numberMember(const J& body, const char* key) {
    // Absent and null both mean no value, which callers can tell from a 0 that was sent.
    const auto found = body.find(key);
    if (found == body.end() || found->is_null()) return std::nullopt;
    if (found->is_number_integer()) return found->template get<std::int64_t>();
    if (found->is_number_unsigned()) {
        const auto value = found->template get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT64_MAX)) refuse(400, std::string("\"") + key + "\" is out of range");
        return static_cast<std::int64_t>(value);
    }
    if (found->is_string()) {
        // Text that is not a whole number falls through to the refusal below, as do fractions,
        // booleans and nested values.
        if (const auto value = wholeNumber(found->template get_ref<const std::string&>())) return value;
    }
    refuse(400, std::string("\"") + key + "\" must be a whole number");
}

// Empty pieces are dropped, so "/wallet//42/" gives "wallet" and "42". The pieces are views into
// the path passed in, which has to outlive them.
std::vector<std::string_view> segmentsOf(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const auto piece = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!piece.empty()) out.push_back(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// How many ledger entries the wallet endpoint asks for.
constexpr int kWalletEntries = 50;

// Midnight of the day holding `now`, on the clock `offsetMinutes` east of UTC.
std::int64_t dayStart(std::int64_t now, int offsetMinutes) {
    const std::int64_t local = now + std::int64_t{offsetMinutes} * 60;
    // Rounds down for times before 1970 as well: -1 becomes -86400 and lands in day -1, where
    // plain division would give day 0.
    const std::int64_t day = (local >= 0 ? local : local - 86399) / 86400;
    // Back to UTC: with an offset of 120 minutes, 90000 is 97200 local, which is day 1, and the
    // result is 86400 - 7200 = 79200.
    return day * 86400 - std::int64_t{offsetMinutes} * 60;
}

// Compares the digests, so that neither the contents nor the length leak through the time taken.
bool sameSecret(std::string_view given, const std::string& expected) {
    unsigned char a[SHA256_DIGEST_LENGTH];
    unsigned char b[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(given.data()), given.size(), a);
    SHA256(reinterpret_cast<const unsigned char*>(expected.data()), expected.size(), b);
    // An empty secret is refused even if the expected one were empty too and the digests agreed.
    return !given.empty() && CRYPTO_memcmp(a, b, sizeof a) == 0;
}

// A string member that must be there.
std::string stringField(const nlohmann::json& body, const char* key, std::size_t limit) {
    // Stricter than textMember(): an absent or null member is refused here rather than read as
    // empty.
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string()) refuse(400, std::string("\"") + key + "\" must be a string");
    const auto& text = found->get_ref<const std::string&>();
    if (text.size() > limit) refuse(400, std::string("\"") + key + "\" is too long");
    return text;
}

// A visit's name has to be 1 to 64 characters from a small set; the hold, checkpoint, release and
// tournament calls all read it through here.
std::string visitOf(const nlohmann::json& body) {
    const std::string visit = stringField(body, "visit", 64);
    if (visit.empty()) refuse(400, "\"visit\" is empty");
    for (const char ch : visit) {
        const bool fine = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                          ch == '.' || ch == '_' || ch == ':' || ch == '-';
        if (!fine) refuse(400, "\"visit\" may hold only A-Z, a-z, 0-9 and . _ : -");
    }
    return visit;
}

// A checkpoint or release from a node whose table another node has taken over.
constexpr const char* kOtherNode = "the visit is played on another game-server node now";

// The node's name goes to the ledger with holds, checkpoints and releases, which is how a call
// from a node that no longer has the table is told apart.
std::string nodeOf(const nlohmann::json& body) {
    const std::string node = stringField(body, "node", 128);
    if (node.empty()) refuse(400, "\"node\" is empty");
    return node;
}

// Money (and a round number) is a JSON integer from 0 to 10^15.
std::int64_t moneyOf(const nlohmann::json& body, const char* key) {
    const auto found = body.find(key);
    // A number written with a fraction, even 5.0, is a floating-point value in JSON terms and is
    // refused.
    if (found == body.end() || !(found->is_number_integer() || found->is_number_unsigned())) {
        refuse(400, std::string("\"") + key + "\" must be a whole number");
    }
    // An unsigned value is compared as unsigned, because one above the signed range would turn
    // negative when converted and give the wrong answer.
    if (found->is_number_unsigned() ? found->get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxMoney)
                                    : (found->get<std::int64_t>() < 0 || found->get<std::int64_t>() > kMaxMoney)) {
        refuse(400, std::string("\"") + key + "\" must be from 0 to 10^15");
    }
    return found->get<std::int64_t>();
}

// One of the three tournaments' names.
std::string tournamentOf(const nlohmann::json& body) {
    std::string tournament = stringField(body, "tournament", 32);
    if (tournament != "tournament_1" && tournament != "tournament_2" && tournament != "tournament_3") {
        refuse(400, "\"tournament\" must be \"tournament_1\", \"tournament_2\" or \"tournament_3\"");
    }
    return tournament;
}

// The wallet is answered bare, without the envelope the game's other endpoints use. Entries keep
// the order in which the ledger returned them.
Json walletJson(const Wallet& wallet) {
    Json entries = Json::array();
    for (const auto& e : wallet.entries) {
        entries.push_back(Json{{"kind", e.kind}, {"amount", e.amount}, {"balance", e.balance},
                               {"time", isoTime(e.time)}, {"ref", e.ref}});
    }
    return Json{{"balance", wallet.balance}, {"held", wallet.held}, {"entries", std::move(entries)}};
}

// Text that is not UTF-8 (say, an operator's reply typed in another encoding) is answered
// with replacement characters rather than failing the whole reply.
std::string json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// What one request needs while it is answered. It is filled in the order of these members by
// handle(), so a new member has to be added there too unless it has a default and stands last.
struct BackendApi::Context {
    Store& store;
    const ApiRequest& request;
    // Views into the request's target, which the caller keeps alive for the whole call.
    std::vector<std::string_view> path;
    // The clock is read once per request, so the times stored and the week computed from them
    // agree.
    std::int64_t now;
    // The start of the current week under the configured offset; weekly scores carry this value to
    // show which week they belong to.
    std::int64_t period;
    // Updated as routing proceeds, so an answer built after an exception still names the endpoint
    // reached.
    std::string routeName;
    std::optional<nlohmann::json> parsedBody;
    bool internal = false;  // the servers' own calls answer {"success": false, "message": ...}

    // Parsed at the first call and kept, so endpoints that take no body never parse one. Parsing
    // without exceptions lets malformed text become a 400 here instead of a 500 in handle().
    const nlohmann::json& body() {
        if (!parsedBody) {
            auto parsed = nlohmann::json::parse(request.body, nullptr, false);
            if (parsed.is_discarded()) refuse(400, "The body is not valid JSON");
            if (!parsed.is_object()) refuse(400, "The body must be a JSON object");
            parsedBody = std::move(parsed);
        }
        return *parsedBody;
    }
};

BackendApi::BackendApi(const BackendSettings& settings, std::string secret, SocialVerifier& verifier, Clock clock,
                       std::string serviceSecret)
    : settings_(settings), secret_(std::move(secret)), serviceSecret_(std::move(serviceSecret)), verifier_(verifier),
      clock_(std::move(clock)),
      boards_(settings.boardCacheMilliseconds), ranks_(settings.boardCacheMilliseconds) {}

// The place in this week's ranking, or 0 for an account whose score belongs to another week. With
// the cache on, the key carries application and week, so a new week does not meet the old scores.
std::int64_t BackendApi::weeklyRank(Context& c, const Account& account) const {
    if (account.period != c.period) return 0;
    if (!ranks_.enabled()) return c.store.weeklyRank(account, c.period);
    return ranks_.rank("weekly/" + account.appid + "/" + std::to_string(c.period), account.balance, account.id,
                       [&] { return c.store.weeklyScores(account.appid, c.period); });
}

std::int64_t BackendApi::tournamentRank(Context& c, const Account& account) const {
    // An account without winnings has no place, and the answer is 0 without a look at the scores.
    if (account.multibalance <= 0) return 0;
    if (!ranks_.enabled()) return c.store.tournamentRank(account);
    // Unlike the weekly key, this one carries no week, as the tournament ranking is not divided
    // into weeks.
    return ranks_.rank("tournament/" + account.appid, account.multibalance, account.id,
                       [&] { return c.store.tournamentScores(account.appid); });
}

// Returns a copy made under the lock, so the caller can use the board while another thread
// replaces it. A lifetime of 0 turns the cache off, and an expired board counts as absent.
std::optional<BoardCache::Board> BoardCache::find(const std::string& key) {
    if (lifetime_.count() <= 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end() || std::chrono::steady_clock::now() >= found->second.expires) return std::nullopt;
    return found->second.board;
}

void BoardCache::insert(const std::string& key, const Board& board) {
    if (lifetime_.count() <= 0) return;
    std::lock_guard lock(mutex_);
    // Keys carry the week, so old weeks' boards are dropped rather than kept for ever.
    if (entries_.size() > 64) entries_.clear();
    // Replaces an expired board under the same key. As the clearing above comes first, the map
    // holds at most 65 boards. The steady clock keeps lifetimes right when the system time is
    // changed.
    entries_[key] = {board, std::chrono::steady_clock::now() + lifetime_};
}

// Drops the query, builds the context and hands it to route(). Checks deeper down throw, and this
// is where a Refusal, a database failure or another standard exception becomes an answer.
ApiResponse BackendApi::handle(Store& store, const ApiRequest& request) const {
    std::string_view target = request.target;
    if (const auto query = target.find('?'); query != std::string_view::npos) target = target.substr(0, query);
    const std::int64_t now = clock_();
    Context context{store, request, segmentsOf(target), now, weekStart(now, settings_.weekOffsetMinutes), "unknown", {}};
    try {
        return route(context);
    } catch (const Refusal& refusal) {
        ApiResponse response;
        response.status = refusal.status;
        response.route = context.routeName;
        // The game servers expect the short form without an envelope. internal() sets the flag
        // before its first check, so its refusals take this form.
        response.body = context.internal ? json(Json{{"success", false}, {"message", refusal.message}})
                                         : json(envelope(refusal.message, nullptr, false));
        response.note = refusal.note;
        return response;
    } catch (const SqlError& error) {
        ApiResponse response;
        // 503 marks a database failure as temporary. What the database said goes into the note,
        // and the caller gets a general sentence.
        response.status = 503;
        response.route = context.routeName;
        response.body = json(envelope("The backend's database failed; try again", nullptr, false));
        response.note = error.what();
        return response;
    } catch (const std::exception& error) {
        ApiResponse response;
        response.status = 500;
        response.route = context.routeName;
        response.body = json(envelope("The backend failed on this request", nullptr, false));
        response.note = error.what();
        return response;
    }
}

// Matches the first path segment against the endpoints in turn. The helpers at the top throw a
// Refusal when a check fails, so the code after them can take the checked values for granted.
ApiResponse BackendApi::route(Context& c) const {
    const auto& method = c.request.method;
    const int offset = settings_.weekOffsetMinutes;
    const auto ok = [&](const Json& value, unsigned status = 200) {
        ApiResponse response;
        response.status = status;
        response.route = c.routeName;
        response.body = json(value);
        return response;
    };
    // Checks the method and the number of path segments of the matched endpoint.
    const auto expect = [&](const char* name, const char* verb, std::size_t segments) {
        // The name is set before the checks, so that a 404 for a wrong number of segments is still
        // reported under the endpoint.
        c.routeName = name;
        if (c.path.size() != segments) refuse(404, "No such endpoint");
        if (method != verb) {
            // Returned instead of thrown, because a 405 names the permitted method and a Refusal
            // has no place for it. An empty optional means the request fits.
            ApiResponse response;
            response.status = 405;
            response.allow = verb;
            response.route = name;
            response.body = json(envelope(std::string("Use ") + verb + " here", nullptr, false));
            return std::optional<ApiResponse>(response);
        }
        return std::optional<ApiResponse>();
    };
    // The account whose token the request carries, or a 401.
    const auto signedIn = [&]() -> Account {
        const auto token = bearerToken(c.request.authorization);
        if (token.empty()) refuse(401, "This needs \"Authorization: Bearer TOKEN\" of the account");
        const auto id = verifySessionToken(secret_, token);
        if (!id) refuse(401, "The session token is not valid");
        // A valid signature is not enough: the account is loaded as well, so a token for one that
        // is no longer stored gets a 401.
        auto account = c.store.account(*id);
        if (!account) refuse(401, "The session token's account does not exist");
        return *account;
    };
    // For paths that name an account. A missing or invalid token is a 401, while a valid token of
    // someone else is a 403.
    const auto signedInAs = [&](std::int64_t id) -> Account {
        Account account = signedIn();
        if (account.id != id) refuse(403, "The session token belongs to another account");
        return account;
    };
    const auto socialIdentity = [&]() -> SocialIdentity {
        if (c.request.socialToken.empty()) {
            refuse(401, std::string("This needs the social network's access token in \"") + kSocialTokenHeaders[0] +
                            "\"");
        }
        SocialCheck check = verifier_.identify(c.request.socialToken);
        if (!check.identity) {
            // An unreachable network says nothing about the token, so this is a 502 worth
            // repeating and not a 401. The network's own error goes to the log.
            if (check.unreachable) refuse(502, "The social network could not be reached; try again", check.error);
            refuse(401, "The social network refused the access token", check.error);
        }
        return *check.identity;
    };
    const auto board = [&](const std::vector<Account>& rows, std::int64_t rank) {
        Json payload = Json::array();
        for (const auto& row : rows) payload.push_back(dashboardPayload(row, offset));
        // The envelope's message carries the rank as text, with 0 for no place.
        Json out = envelope(std::to_string(rank), std::move(payload), true);
        out["timeleft"] = clientDateTime(c.period, offset);
        return out;
    };

    if (c.path.empty()) {
        c.routeName = "unknown";
        refuse(404, "No such endpoint");
    }
    const std::string_view head = c.path[0];

    if (head == "health") {
        if (auto wrong = expect("health", "GET", 1)) return *wrong;
        const bool up = c.store.ping();
        Json out = Json::object();
        // The body has the same members when the database is down; the status changes from 200 to
        // 503.
        out["status"] = up ? "ok" : "database unavailable";
        out["schema"] = schemaVersion();
        return ok(out, up ? 200 : 503);
    }

    if (head == "usercreate") {
        if (auto wrong = expect("usercreate", "POST", 1)) return *wrong;
        const auto& body = c.body();
        std::string name = textMember(body, "username", kNameLimit);
        const std::string appid = appIdOf(textMember(body, "appid", 16));
        // No name and the plain name "Guest" are treated alike. The final name needs the account's
        // number, which exists once the row has been stored.
        const bool guest = name.empty() || name == "Guest";
        Account account = c.store.createAccount(appid, guest ? "Guest" : name, "{}", c.now, c.period);
        // A guest is known by its number, as the game names it.
        if (guest) {
            account.username = "Guest" + std::to_string(account.id);
            SessionWrite rename{account.username, "{}", c.now, c.period};
            // Writes the guest's name with the same empty record and times the account was created
            // with.
            c.store.saveSession(account.id, rename);
        }
        // The ledger can open its account once the row exists. The row is then read again, so that
        // the answer shows what is stored after both steps.
        Ledger(c.store.database(), settings_.leaseSeconds).openAccount(account.id, c.now);
        account = c.store.account(account.id).value_or(account);
        const std::string token = issueSessionToken(secret_, account.id, c.now);
        return ok(envelope("User created", registerPayload(account, offset, token), true));
    }

    if (head == "usersession") {
        if (auto wrong = expect("usersession", "PATCH", 2)) return *wrong;
        const std::int64_t id = serverIdOf(c.path[1]);
        Account account = signedInAs(id);
        // Parsed once, in the payloads' own JSON type: the stored record is the body itself
        // and the answer is built from it, with no copy and no second parse.
        Json body = Json::parse(c.request.body, nullptr, false);
        if (body.is_discarded()) refuse(400, "The body is not valid JSON");
        if (!body.is_object()) refuse(400, "The body must be a JSON object");
        // Together with the limits on names and values, this bounds the size of the record that is
        // stored whole.
        if (body.size() > 200) refuse(400, "The session record has too many members");
        // Check every member before anything is stored.
        for (const auto& [key, value] : body.items()) {
            if (key.size() > 64) refuse(400, "A member name is too long");
            // Checked by numberMember() further down and removed from the record before it is
            // stored.
            if (key == "userid") continue;
            if (value.is_string()) {
                checkedText(value, key, settings_.fieldLimit);
            } else if (!value.is_number() && !value.is_boolean() && !value.is_null()) {
                refuse(400, "\"" + key + "\" must be a string");
            }
        }
        const std::string username = textMember(body, "username", kNameLimit);
        // Reads a number the game sends as text. Missing, null and empty all count as 0, but text
        // that is not a whole number is refused.
        const auto numberText = [&](const char* key) -> std::int64_t {
            const std::string text = textMember(body, key, 32);
            if (text.empty()) return 0;
            const auto value = wholeNumber(text);
            if (!value) refuse(400, std::string("\"") + key + "\" must be a whole number");
            return *value;
        };
        // The balance is the device's claim, applied only when plausible. The tournament
        // winnings come from the game servers, never from the device.
        std::optional<std::int64_t> claim;
        // A missing or empty balance leaves the claim unset, which differs from claiming 0: the
        // upload then stores the record without asking for a new balance.
        if (!textMember(body, "balance", 32).empty()) claim = numberText("balance");
        // Called for its check alone: a malformed value is refused, a well-formed one is not used.
        numberText("multibalance");
        const std::int64_t claimedLevel = numberText("level");
        if (const auto appid = textMember(body, "appid", 16); !appid.empty() && appid != account.appid) {
            refuse(400, "\"appid\" is not this account's application");
        }
        // The Facebook id is the account's verified link. A new one is linked only when the
        // request proves it with the social network's token; otherwise it is not taken.
        const std::optional<std::int64_t> userid = numberMember(body, "userid");
        if (userid && *userid < 0) refuse(400, "\"userid\" must be a Facebook id or 0");
        bool relinked = false;
        // A new id without a social token does not fail the upload; the link just stays as it was.
        // An id equal to the linked one needs no proof.
        if (userid && *userid > 0 && std::to_string(*userid) != account.facebookId && !c.request.socialToken.empty()) {
            relinked = true;
            const SocialIdentity identity = socialIdentity();
            // The token has to prove the very id in the body, not merely some identity.
            if (identity.id != std::to_string(*userid)) refuse(403, "The social access token belongs to another identity");
            const LinkResult linked = c.store.linkFacebookId(account.id, identity.id);
            if (linked == LinkResult::takenByOther) refuse(409, "That Facebook id belongs to another account");
            if (linked == LinkResult::accountHasOther) refuse(409, "This account is linked to another Facebook id");
        }
        // The body is moved to avoid a copy, so it must not be read after this. The values needed
        // from it were taken out above.
        Json record = std::move(body);
        record.erase("userid");
        // An empty name keeps the account's present one, so an upload without a name does not
        // erase it.
        SessionWrite write{username.empty() ? account.username : username, record.dump(), c.now, c.period};
        Ledger ledger(c.store.database(), settings_.leaseSeconds);
        // The ledger supplies the stored level and the time of the last accepted claim, and the
        // callback turns them into the largest plausible increase, using the seconds since then
        // and the level now claimed.
        const SessionOutcome outcome = ledger.saveSession(account.id, write, claim, [&](const ClaimBasis& basis) {
            return plausibleGain(c.now - basis.lastAcceptedAt, basis.storedLevel, claimedLevel);
        });
        if (outcome.status == SessionOutcome::noAccount) refuse(404, "No such account");
        // A renewed token rides along: the game server refuses tokens past an age, and a guest
        // has no login that would hand out a new one.
        const std::string token = issueSessionToken(secret_, account.id, c.now);
        // The row as the upload left it, with the ledger's balance, answered from the record
        // already in hand; read back only when a link changed it besides.
        const auto payload = [&] {
            // Linking changed the row in a way the copy in hand does not show, so here it is read
            // again.
            if (relinked) return registerPayload(c.store.account(account.id).value_or(account), offset, token);
            account.username = write.username;
            account.balance = outcome.balance;
            account.period = write.period;
            // The former login time has to move over before the new one replaces it. As this
            // changes the account in hand, the lambda may run once per request, which the two
            // returns below ensure.
            account.lastLoginAt = account.currentLoginAt;
            account.currentLoginAt = write.now;
            return registerPayload(account, record, offset, token);
        };
        if (outcome.status == SessionOutcome::refused) {
            // The record is kept; the balance stays the ledger's, which the game adopts.
            ApiResponse response = ok(envelope("The balance was not accepted; the payload holds the account's balance",
                                               payload(), false),
                                      409);
            // Claim, present balance and bound go to the log together, enough to see why this
            // upload was refused.
            response.note = "balance claim " + std::to_string(outcome.claim) + " refused: the ledger holds " +
                            std::to_string(outcome.balance) + ", a plausible increase is at most " +
                            std::to_string(outcome.bound);
            return response;
        }
        return ok(envelope("Session updated", payload(), true));
    }

    if (head == "userfblogin" || head == "useremaillogin") {
        const bool facebook = head == "userfblogin";
        if (auto wrong = expect(facebook ? "userfblogin" : "useremaillogin", "GET", 3)) return *wrong;
        const std::string appid = appIdOf(c.path[1]);
        // The path's identity is validated before the social network is asked, so a malformed one
        // costs no outside call. An address comes back in lower case.
        const std::string identityKey = facebook ? facebookIdOf(c.path[2]) : emailOf(c.path[2]);
        const SocialIdentity identity = socialIdentity();
        std::string proven = identity.id;
        if (!facebook) {
            proven = identity.email;
            // emailOf() lower-cased the address from the path, so the network's spelling has to be
            // brought to the same form before the two are compared.
            for (char& ch : proven) {
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            }
        }
        // Comes before any lookup, so a caller learns nothing about an identity the token does not
        // prove.
        if (proven != identityKey) refuse(403, "The social access token belongs to another identity");
        const auto existing = facebook ? c.store.accountByFacebookId(appid, identityKey)
                                       : c.store.accountByEmail(appid, identityKey);
        if (existing) {
            const std::string token = issueSessionToken(secret_, existing->id, c.now);
            return ok(envelope("Account found", registerPayload(*existing, offset, token), true));
        }
        // A new social player: the account that signs this request becomes theirs, so that
        // the next login finds it.
        if (const auto token = bearerToken(c.request.authorization); !token.empty()) {
            // Signing is optional here: with a missing or invalid session token nothing is linked,
            // and the answer below is the same.
            if (const auto id = verifySessionToken(secret_, token)) {
                // The account must belong to the application in the path, or a login for one
                // application would link an account of another.
                if (const auto account = c.store.account(*id); account && account->appid == appid) {
                    const LinkResult linked =
                        facebook ? c.store.linkFacebookId(*id, identityKey) : c.store.linkEmail(*id, identityKey);
                    // The game grants a new social player's welcome chips on this answer; the
                    // ledger grants them too, once per account.
                    if (linked == LinkResult::linked) {
                        // Reached when this very request made the link. An identity or account
                        // that already has a link yields another result and no grant.
                        Ledger(c.store.database(), settings_.leaseSeconds).grantFirstSocialLogin(*id, c.now);
                    }
                }
            }
        }
        // Sent with status 200, also when the signing account has just been linked; the next login
        // is the one that finds it.
        return ok(envelope("No account for this identity", Json::object(), false));
    }

    if (head == "userleaderboard" || head == "tournleaderboard") {
        const bool weekly = head == "userleaderboard";
        if (auto wrong = expect(weekly ? "userleaderboard" : "tournleaderboard", "GET", 3)) return *wrong;
        const std::string appid = appIdOf(c.path[1]);
        const std::int64_t id = serverIdOf(c.path[2]);
        // Every caller sees the same rows, so they are written once per short while; the
        // caller's own rank is always counted afresh.
        const std::string key = std::string(head) + "/" + appid + "/" + std::to_string(c.period);
        std::optional<BoardCache::Board> board = boards_.find(key);
        if (!board) {
            // Built outside the cache's lock, so two requests may both build an expired board; the
            // later insert replaces the earlier.
            board.emplace();
            Json payload = Json::array();
            const auto accounts = weekly ? c.store.weeklyBoard(appid, c.period, settings_.boardSize)
                                         : c.store.tournamentBoard(appid, settings_.boardSize);
            for (const auto& row : accounts) {
                payload.push_back(dashboardPayload(row, offset));
                // Ids are kept in row order, because the caller's place is worked out from the
                // position in this list.
                board->ids.push_back(row.id);
            }
            // Kept as finished JSON text, so that a cached board costs neither a query nor another
            // serialisation.
            board->rows = json(payload);
            boards_.insert(key, *board);
        }
        const std::string& rows = board->rows;
        // The caller's place agrees with the rows it is shown with: its row's place when the
        // board holds it, and a place below every row when it does not.
        std::int64_t rank = 0;
        // An unknown account, or one of another application, still gets the board, with rank 0.
        if (const auto account = c.store.account(id); account && account->appid == appid) {
            const auto shown = std::find(board->ids.begin(), board->ids.end(), account->id);
            if (shown != board->ids.end()) {
                // Position 0 is place 1. The cached rows decide, even if the account's score has
                // changed since they were written.
                rank = static_cast<std::int64_t>(shown - board->ids.begin()) + 1;
            } else if (const std::int64_t counted = weekly ? weeklyRank(c, *account) : tournamentRank(c, *account);
                       counted > 0) {
                // The count can be fresher than the cached rows: with 50 rows and a count of 48,
                // an account that is not among them is given place 51.
                rank = std::max<std::int64_t>(counted, static_cast<std::int64_t>(board->ids.size()) + 1);
            }
        }
        ApiResponse response;
        response.route = c.routeName;
        // The rows are JSON text already, so the answer is put together as text around them
        // instead of parsing them again.
        response.body = "{\"message\":\"" + std::to_string(rank) + "\",\"payload\":" + rows +
                        ",\"success\":true,\"timeleft\":\"" + clientDateTime(c.period, offset) + "\"}";
        return response;
    }

    if (head == "socialleaderboard" || head == "tsocialleaderboard") {
        const bool weekly = head == "socialleaderboard";
        if (auto wrong = expect(weekly ? "socialleaderboard" : "tsocialleaderboard", "POST", 1)) return *wrong;
        const auto& body = c.body();
        const std::string appid = appIdOf(textMember(body, "appid", 16));
        const auto list = body.find("list");
        if (list == body.end() || !list->is_array()) refuse(400, "\"list\" must be an array of Facebook ids");
        if (list->size() > static_cast<std::size_t>(settings_.friendsLimit)) {
            refuse(413, "\"list\" holds more than " + std::to_string(settings_.friendsLimit) + " ids");
        }
        // An id that cannot be read is left out; the friends that can be read still get their
        // board.
        std::vector<std::string> ids;
        std::string own;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto& entry = (*list)[i];
            const bool last = i + 1 == list->size();
            // A skipped entry cannot become the caller's own id either: if the last one is
            // unreadable, own stays empty and the rank is 0.
            if (!entry.is_string() || !validFacebookId(entry.get_ref<const std::string&>())) continue;
            ids.push_back(entry.get<std::string>());
            if (last) own = ids.back();
        }
        // The last argument chooses the tournament ranking over the weekly one.
        const auto rows = c.store.friendsBoard(appid, ids, !weekly);
        // The game puts the player's own id last; the message is that player's place.
        std::int64_t rank = 0;
        if (!own.empty()) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Places count from 1 among the listed friends, not among all players of the
                // application.
                if (rows[i].facebookId == own) rank = static_cast<std::int64_t>(i + 1);
            }
        }
        return ok(board(rows, rank));
    }

    if (head == "otherplayer") {
        if (auto wrong = expect("otherplayer", "GET", 3)) return *wrong;
        const std::string appid = appIdOf(c.path[1]);
        const std::int64_t id = serverIdOf(c.path[2]);
        const auto account = c.store.account(id);
        // An account of another application gets the same answer as one that does not exist.
        if (!account || account->appid != appid) refuse(404, "No such player");
        Json out = envelope(std::to_string(weeklyRank(c, *account)), dashboardPayload(*account, offset), true);
        out["timeleft"] = clientDateTime(c.period, offset);
        return ok(out);
    }

    if (head == "feedback") {
        if (auto wrong = expect("feedback", "POST", 1)) return *wrong;
        const Account account = signedIn();
        const auto& body = c.body();
        const std::string userid = textMember(body, "userid", 32);
        // Compared as text, so the number must be written exactly as the account's: "042" does not
        // match 42.
        if (userid != std::to_string(account.id)) refuse(403, "\"userid\" is not the signed-in account");
        FeedbackRecord message;
        message.accountId = account.id;
        message.appid = appIdOf(textMember(body, "appid", 16));
        if (message.appid != account.appid) refuse(400, "\"appid\" is not this account's application");
        message.name = textMember(body, "name", kNameLimit);
        message.message = textMember(body, "message", kMessageLimit);
        message.location = textMember(body, "location", 256);
        message.language = textMember(body, "language", 64);
        message.messagetype = textMember(body, "messagetype", 8);
        if (message.message.empty()) refuse(400, "\"message\" is empty");
        // Only the operators answer, through the operator's command.
        if (message.messagetype != "1") refuse(403, "A player's message has \"messagetype\" \"1\"");
        message.createdAt = c.now;
        // The answer is built from the record the store hands back rather than from the one sent
        // in.
        const FeedbackRecord stored = c.store.addFeedback(message);
        return ok(envelope("Feedback received", feedbackPayload(stored), true));
    }

    if (head == "feedbackhistory") {
        if (auto wrong = expect("feedbackhistory", "GET", 3)) return *wrong;
        const std::string appid = appIdOf(c.path[1]);
        const std::int64_t id = serverIdOf(c.path[2]);
        signedInAs(id);
        Json payload = Json::array();
        // The limit applies to the account's messages before they are filtered by application, so
        // the answer can hold fewer than the limit.
        for (const auto& message : c.store.feedbackHistory(id, settings_.historyLimit)) {
            if (message.appid == appid) payload.push_back(feedbackPayload(message));
        }
        return ok(envelope("Feedback history", std::move(payload), true));
    }

    if (head == "creategift") {
        if (auto wrong = expect("creategift", "POST", 1)) return *wrong;
        const Account sender = signedIn();
        const auto& body = c.body();
        // Gifts are addressed by Facebook id, so an account without a link has no sender to be
        // known by.
        if (sender.facebookId.empty()) refuse(403, "Log in with Facebook to send gifts");
        GiftRecord gift;
        gift.giftfrom = textMember(body, "giftfrom", 32);
        // The sender is the signed-in account, whatever the body says.
        if (gift.giftfrom != sender.facebookId) refuse(403, "\"giftfrom\" is not the signed-in account's Facebook id");
        gift.giftto = facebookIdOf(textMember(body, "giftto", 32), "\"giftto\"");
        gift.appid = appIdOf(textMember(body, "appid", 16));
        if (gift.appid != sender.appid) refuse(400, "\"appid\" is not this account's application");
        // A missing type means chips, so older or shorter requests that leave it out must carry an
        // amount in giftname.
        const auto type = numberMember(body, "gifttype").value_or(1);
        if (type != 1 && type != 3) refuse(400, "\"gifttype\" must be 1 (chips) or 3 (a request)");
        gift.gifttype = static_cast<int>(type);
        gift.giftname = textMember(body, "giftname", 32);
        if (type == 1) {
            const auto amount = wholeNumber(gift.giftname);
            // The order of the tests matters: empty text gives no amount and stops here, before
            // its first character is read. A leading zero is refused, so "0500" fails and "500"
            // passes.
            if (!amount || *amount <= 0 || *amount > kLargestGift || gift.giftname[0] == '0' || gift.giftname[0] == '+') {
                refuse(400, "\"giftname\" must be the amount of chips");
            }
        } else if (gift.giftname != "0") {
            refuse(400, "A request for chips has \"giftname\" \"0\"");
        }
        // The name sent is checked for type and length but not used; the gift carries the
        // signed-in account's stored name.
        textMember(body, "from_username", kNameLimit);
        gift.fromUsername = sender.username;
        gift.senderId = sender.id;
        gift.createdAt = c.now;
        Ledger ledger(c.store.database(), settings_.leaseSeconds);
        const std::int64_t today = dayStart(c.now, offset);
        // A request for chips moves none, so its amount is 0. The start of the day on the
        // configured clock tells the ledger which earlier requests count towards the daily limit.
        switch (ledger.sendGift(gift, type == 1 ? *wholeNumber(gift.giftname) : 0, today, settings_.giftRequestsPerDay)) {
            case GiftSend::sent:
                break;
            case GiftSend::notEnoughChips:
                refuse(409, "Couldn't send gift. You don't have enough money!");
            case GiftSend::requestLimit:
                refuse(429, "Chips were asked of this friend often enough today; try again tomorrow");
        }
        return ok(envelope("Gift sent", giftPayload(gift), true));
    }

    if (head == "sendgift") {
        if (auto wrong = expect("sendgift", "GET", 3)) return *wrong;
        const std::string appid = appIdOf(c.path[1]);
        const std::string facebookId = facebookIdOf(c.path[2]);
        const Account account = signedIn();
        // The id in the path is never empty, so an account without a Facebook link cannot match
        // it.
        if (account.facebookId != facebookId) refuse(403, "These gifts belong to another account");
        Json payload = Json::array();
        for (const auto& gift : c.store.waitingGifts(appid, facebookId)) payload.push_back(giftPayload(gift));
        return ok(envelope("Gifts received", std::move(payload), true));
    }

    if (head == "giftpatch") {
        if (auto wrong = expect("giftpatch", "PATCH", 2)) return *wrong;
        const std::int64_t id = serverIdOf(c.path[1], "The gift id");
        const Account account = signedIn();
        if (!c.request.body.empty()) {
            const auto& body = c.body();
            // An empty object is accepted like no body at all; any member is refused.
            if (!body.empty()) refuse(400, "Consuming a gift takes no body");
        }
        // Answered like a missing gift, because nothing can be waiting for an account without a
        // Facebook id.
        if (account.facebookId.empty()) refuse(404, "No such gift waiting for this account");
        switch (Ledger(c.store.database(), settings_.leaseSeconds).consumeGift(id, account.id, account.facebookId, c.now)) {
            case ConsumeResult::consumed: {
                // Read after the consumption, so the answer shows the gift in its new state.
                const auto gift = c.store.gift(id);
                return ok(envelope("Gift consumed", gift ? giftPayload(*gift) : Json::object(), true));
            }
            case ConsumeResult::alreadyConsumed: {
                // A repeated request gets a 409, distinct from the 404 for a gift that is not this
                // account's.
                ApiResponse response = ok(envelope("The gift was consumed already", nullptr, false), 409);
                return response;
            }
            case ConsumeResult::notFound:
                break;
        }
        refuse(404, "No such gift waiting for this account");
    }

    if (head == "wallet") {
        if (auto wrong = expect("wallet", "GET", 2)) return *wrong;
        const std::int64_t id = serverIdOf(c.path[1]);
        signedInAs(id);
        const Wallet wallet = Ledger(c.store.database(), settings_.leaseSeconds).wallet(id, kWalletEntries);
        return ok(walletJson(wallet));
    }

    if (head == "internal") return internal(c);

    c.routeName = "unknown";
    refuse(404, "No such endpoint");
}

// Does the same settling that opens the internal calls, with its own clock reading, so expired
// holds can be settled without a request.
void BackendApi::settleExpiredHolds(Store& store) const {
    Ledger(store.database(), settings_.leaseSeconds).settleExpired(clock_());
}

ApiResponse BackendApi::internal(Context& c) const {
    // Set before anything can be refused, since the flag decides in which form handle() writes the
    // refusal.
    c.internal = true;
    c.routeName = "internal";
    // Without a service secret there are no servers' calls to answer.
    if (serviceSecret_.empty()) refuse(404, "No such endpoint");
    // This is the secret the servers share, not a player's session token, so a signed-in player is
    // refused here.
    if (!sameSecret(bearerToken(c.request.authorization), serviceSecret_)) refuse(401, "unauthorized");
    if (c.path.size() != 2) refuse(404, "No such endpoint");
    const std::string_view what = c.path[1];
    c.routeName = "internal_" + std::string(what);
    if (what != "hold" && what != "checkpoint" && what != "release" && what != "recover" && what != "tournament") {
        refuse(404, "No such endpoint");
    }
    if (c.request.method != "POST") {
        ApiResponse response;
        response.status = 405;
        response.allow = "POST";
        response.route = c.routeName;
        response.body = json(Json{{"success", false}, {"message", "Use POST here"}});
        return response;
    }
    const auto& body = c.body();
    // One ledger serves the settling and the call itself, both with the request's single clock
    // reading, so a hold expires at the same moment for both.
    Ledger ledger(c.store.database(), settings_.leaseSeconds);
    // Every call first settles the holds whose game server stopped renewing them.
    ledger.settleExpired(c.now);
    const auto answer = [&](Json value) {
        ApiResponse response;
        response.route = c.routeName;
        response.body = json(value);
        return response;
    };

    if (what == "hold") {
        const std::int64_t user = serverIdOf(stringField(body, "user", 20), "\"user\"");
        const std::string token = stringField(body, "token", 256);
        const std::string visit = visitOf(body);
        const std::string table = stringField(body, "table", 128);
        const std::string node = nodeOf(body);
        // An invalid token yields no id, and an empty optional differs from any user, so this one
        // comparison covers both a bad token and someone else's.
        if (verifySessionToken(secret_, token) != user) refuse(401, "invalid token");
        const HoldOutcome held = ledger.hold(user, visit, table, node, c.now);
        // Answered in the same words as a bad token, so the two cases look alike to the caller.
        if (held.status == HoldOutcome::noAccount) refuse(401, "invalid token");
        if (held.status == HoldOutcome::heldElsewhere) refuse(409, "seat held elsewhere");
        return answer(Json{{"success", true}, {"visit", visit}, {"held", held.amount}, {"balance", held.balance}});
    }
    if (what == "checkpoint") {
        const std::string visit = visitOf(body);
        const std::int64_t money = moneyOf(body, "money");
        // A round number goes through the money check, as both are whole numbers from 0 to the
        // same limit.
        const std::int64_t round = moneyOf(body, "round");
        const std::string node = nodeOf(body);
        // The first checkpoint of a node that has taken the table over makes the visit its own.
        const auto takeOver = body.find("takeover");
        if (takeOver != body.end() && !takeOver->is_boolean()) refuse(400, "\"takeover\" must be true or false");
        // A tournament seat's winnings so far: the board's share should the visit be settled here.
        std::optional<TournamentShare> share;
        // Naming a tournament makes "winnings" mandatory, because moneyOf() refuses an absent
        // member. Without a tournament the share stays unset and winnings are not looked at.
        if (body.contains("tournament")) share = TournamentShare{tournamentOf(body), moneyOf(body, "winnings")};
        // An absent "takeover" counts as false, so an ordinary checkpoint does not claim a visit
        // held by another node.
        const HoldFigures figures = ledger.checkpoint(visit, money, round, c.now, node, share,
                                                      takeOver != body.end() && takeOver->get<bool>());
        if (figures.status == HoldFigures::unknown) refuse(404, "no such visit");
        if (figures.status == HoldFigures::otherNode) refuse(409, kOtherNode);
        // Unknown visits and foreign nodes were handled above, so whatever else is not ok is
        // reported as a closed visit.
        if (figures.status != HoldFigures::ok) refuse(409, "the visit is closed");
        return answer(Json{{"success", true}, {"visit", visit}, {"held", figures.held}, {"money", figures.money},
                           {"round", figures.round}});
    }
    if (what == "release") {
        const std::string visit = visitOf(body);
        const std::int64_t money = moneyOf(body, "money");
        const std::string reason = stringField(body, "reason", 16);
        // Checked before the ledger is touched, so a misspelt reason leaves the hold open.
        if (!isReleaseReason(reason)) {
            refuse(400, "\"reason\" must be \"leave\", \"drop\", \"game_over\" or \"stop\"");
        }
        const std::string node = nodeOf(body);
        const HoldFigures figures = ledger.release(visit, money, reason, c.now, node);
        if (figures.status == HoldFigures::unknown) refuse(404, "no such visit");
        if (figures.status == HoldFigures::otherNode) refuse(409, kOtherNode);
        // A 409 that still carries the current balance and the amount paid, so the game server can
        // adopt the result instead of trying again.
        if (figures.status == HoldFigures::settled) {
            // Its lease ran out or its node recovered: the backend paid the last checkpoint.
            ApiResponse response = answer(Json{{"success", false},
                                               {"message", "the hold was settled already"},
                                               {"balance", figures.balance},
                                               {"settled", figures.money}});
            response.status = 409;
            return response;
        }
        return answer(Json{{"success", true}, {"balance", figures.balance}, {"held", 0}});
    }
    if (what == "recover") {
        // Settles what is still held under the node's name and answers how many holds that were.
        const int settled = ledger.recover(nodeOf(body), c.now);
        return answer(Json{{"success", true}, {"settled", settled}});
    }
    // tournament
    const std::int64_t user = serverIdOf(stringField(body, "user", 20), "\"user\"");
    const std::string tournament = tournamentOf(body);
    const std::int64_t amount = moneyOf(body, "amount");
    const std::string visit = visitOf(body);
    // An empty result means the user does not exist. Otherwise it is the account's tournament
    // total, which goes back to the game server as "multibalance".
    const auto total = ledger.creditTournament(user, amount, visit, tournament, c.now);
    if (!total) refuse(404, "no such user");
    return answer(Json{{"success", true}, {"multibalance", *total}});
}

}  // namespace bs::backend

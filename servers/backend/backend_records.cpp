// Building the payloads from stored accounts, gifts and chat messages.
#include "backend_records.h"

#include <string_view>
#include <unordered_map>

#include "weekly_period.h"

namespace bs::backend {
namespace {

// Turns stored accounts, gifts and chat messages into JSON objects whose members keep the order in
// which they are added. One table of keys and defaults drives both the key list and the
// registration payload, so adding or moving a row changes both. An account's own fields supply the
// identity and balances; the remaining session values come from its stored JSON record, or from a
// default when the record lacks them. The public board row picks its members by hand with its own
// defaults, so a change to the table does not reach it.
struct KeyDefault {
    const char* key;
    const char* value;  // what a player who never uploaded has
};

// Every key of the session record with a new player's value. `userid` is a number and is
// filled from the verified link, never from the stored record.
const KeyDefault kSession[] = {
    {"username", ""},
    {"email", ""},
    {"balance", "0"},
    {"appid", "5"},
    {"gameplayedOffline", "0"},
    {"gameplayedonline", "0"},
    {"gameplayedpractice", ""},
    {"level", "1"},
    {"platform", " "},
    {"userid", nullptr},
    {"multibalance", "0"},
    {"_rewardprevious", ""},
    {"_rewardsatus", ""},
    {"_rewarddata", ""},
    {"userstats", ""},
    {"levelprogress", "0"},
    {"login_count", "0"},
    {"avatar_id", "-1"},
    {"_dailybettask1", "0"},
    {"_dailywintask1", "0"},
    {"_dailyroundtask2", "False"},
    {"_dailybetspottask3", "False"},
    {"_dailybetunlocktask4", "False"},
    {"_task1completed", "False"},
    {"_task2completed", "False"},
    {"_task3completed", "False"},
    {"_task4completed", "False"},
    {"_collectedtask1", "False"},
    {"_collectedtask2", "False"},
    {"_collectedtask3", "False"},
    {"_collectedtask4", "False"},
    {"_language", "0"},
    {"_activetask1", "0"},
    {"_activetask2", "0"},
    {"_activetask3", "0"},
    {"_activetask4", "0"},
    {"_previoustask4number", "0"},
    {"_dailytaskreward1", "0"},
    {"_dailytaskreward2", "0"},
    {"_dailytaskreward3", "0"},
    {"_dailytaskreward4", "0"},
    {"_previoustask4complete", "False"},
};

Json storedRecord(const Account& account) {
    // With exceptions turned off, text that does not parse gives a discarded value instead of a
    // throw. That, and valid JSON that is not an object, such as `[1]`, becomes an empty object,
    // so callers fall back to their defaults.
    auto record = Json::parse(account.record, nullptr, false);
    if (record.is_discarded() || !record.is_object()) return Json::object();
    return record;
}

std::string textOf(const Json& record, const char* key, const char* fallback) {
    const auto found = record.find(key);
    // Only strings are accepted: a record holding the number 7 under `level` yields the fallback,
    // not "7", because asking a number for its string would throw.
    if (found == record.end() || !found->is_string()) return fallback;
    return found->get<std::string>();
}

std::int64_t facebookNumber(const Account& account) {
    if (account.facebookId.empty()) return 0;
    try {
        // Text that does not begin with a number, or one too large for 64 bits, makes `stoull`
        // throw; the result is then 0, the same as for an account with no link.
        return static_cast<std::int64_t>(std::stoull(account.facebookId));
    } catch (...) {
        return 0;
    }
}

}  // namespace

const std::vector<std::string>& sessionKeys() {
    // Built on the first call and shared afterwards; initialising a local static is thread-safe,
    // so several threads may ask at once.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const auto& k : kSession) out.emplace_back(k.key);
        return out;
    }();
    return keys;
}

Json registerPayload(const Account& account, int offsetMinutes, const std::string& token) {
    return registerPayload(account, storedRecord(account), offsetMinutes, token);
}

Json registerPayload(const Account& account, const Json& record, int offsetMinutes, const std::string& token) {
    // The record's members by name, looked up once each (an ordered object searches in line).
    std::unordered_map<std::string_view, const Json*> members;
    if (record.is_object()) {
        members.reserve(record.size());
        // The map holds views of the names and pointers to the values, not copies, so `record`
        // must stay alive and unchanged while `text` is in use. A record that is not an object
        // leaves the map empty and every lookup gives its fallback.
        for (const auto& [name, value] : record.items()) members.emplace(name, &value);
    }
    const auto text = [&](const char* key, const char* fallback) -> std::string {
        const auto found = members.find(key);
        if (found == members.end() || !found->second->is_string()) return fallback;
        return found->second->get<std::string>();
    };
    // The keys are distinct, so each member is put at the end without a search for it.
    Json out = Json::object();
    // `ordered_json` keeps its object as a class derived from this vector type, and the cast
    // reaches the plain `emplace_back` beneath the version that looks for duplicates. Nothing
    // rejects a repeated key here, so a new table row must not be named like one of the members
    // put by hand, such as `wins`.
    auto& fields = static_cast<std::vector<std::pair<const std::string, Json>>&>(out.get_ref<Json::object_t&>());
    // The five extra places are for `id`, `wins`, the two login times and the optional token.
    fields.reserve(std::size(kSession) + 5);
    const auto put = [&](const char* key, Json value) { fields.emplace_back(key, std::move(value)); };
    put("id", account.id);
    for (const auto& k : kSession) {
        const std::string_view key = k.key;
        // This row's default is a null pointer, so it has to be caught before the last branch,
        // where a missing value would be built into a string from that null.
        if (key == "userid") {
            put(k.key, facebookNumber(account));
        } else if (key == "username") {
            put(k.key, account.username);
        } else if (key == "appid") {
            put(k.key, account.appid);
        } else if (key == "balance") {
            // This is the balance alone; `dashboardPayload` sends `worth()` under the same name,
            // so the two payloads can differ for one account.
            put(k.key, std::to_string(account.balance));
        } else if (key == "multibalance") {
            put(k.key, std::to_string(account.multibalance));
        } else {
            put(k.key, text(k.key, k.value));
        }
    }
    put("wins", text("wins", "0"));
    put("current_login_at", clientDateTime(account.currentLoginAt, offsetMinutes));
    put("last_login_at", clientDateTime(account.lastLoginAt, offsetMinutes));
    if (!token.empty()) put("token", token);
    return out;
}

Json dashboardPayload(const Account& account, int offsetMinutes) {
    const Json record = storedRecord(account);
    Json out = Json::object();
    out["id"] = account.id;
    // Sent as text here, with "0" for an account without a link, whereas the registration payload
    // sends `userid` as a number.
    out["userid"] = account.facebookId.empty() ? std::string("0") : account.facebookId;
    out["username"] = account.username;
    out["level"] = textOf(record, "level", "1");
    // A seated player keeps a place on the board with the chips at the table.
    out["balance"] = std::to_string(account.worth());
    out["multibalance"] = std::to_string(account.multibalance);
    out["avatar_id"] = textOf(record, "avatar_id", "-1");
    out["userstats"] = textOf(record, "userstats", "");
    out["appid"] = account.appid;
    // An e-mail address is the player's own business, not the board's.
    out["email"] = "";
    out["platform"] = textOf(record, "platform", " ");
    out["gameplayedOffline"] = textOf(record, "gameplayedOffline", "0");
    out["gameplayedonline"] = textOf(record, "gameplayedonline", "0");
    out["gameplayedpractice"] = textOf(record, "gameplayedpractice", "");
    out["login_count"] = textOf(record, "login_count", "0");
    out["wins"] = textOf(record, "wins", "0");
    out["current_login_at"] = clientDateTime(account.currentLoginAt, offsetMinutes);
    out["last_login_at"] = clientDateTime(account.lastLoginAt, offsetMinutes);
    return out;
}

Json giftPayload(const GiftRecord& gift) {
    Json out = Json::object();
    out["appid"] = gift.appid;
    out["from_username"] = gift.fromUsername;
    out["giftfrom"] = gift.giftfrom;
    out["giftid"] = gift.id;
    out["giftname"] = gift.giftname;
    out["giftto"] = gift.giftto;
    out["gifttype"] = gift.gifttype;
    return out;
}

Json feedbackPayload(const FeedbackRecord& message) {
    Json out = Json::object();
    out["appid"] = message.appid;
    out["userid"] = std::to_string(message.accountId);
    out["name"] = message.name;
    out["message"] = message.message;
    out["location"] = message.location;
    out["language"] = message.language;
    out["messagetype"] = message.messagetype;
    return out;
}

Json envelope(std::string_view message, Json payload, bool success) {
    Json out = Json::object();
    out["message"] = std::string(message);
    // The payload arrives by value, so moving it in hands over the whole tree without another
    // copy.
    out["payload"] = std::move(payload);
    out["success"] = success;
    return out;
}

}  // namespace bs::backend

// Writing and reading the backend's records with nlohmann::json.
#include "services/backend_records.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/stored_text.h"

namespace bs {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Converts between the profile, the record structs and the JSON text exchanged with the backend.
// On the way out, a record is put into an ordered JSON object member by member and dumped. On the
// way in, readBody parses the text and hands it to a lambda that fills the result through text,
// number and flag. Those helpers throw Unreadable when a member has the wrong kind, and readBody
// turns that, like a parse error, into an empty optional plus a message. No partly filled result
// reaches the caller.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Folds a missing key and an explicit null into one null pointer, so both count as absent. The
// pointer refers into the given object and is valid only while that document lives.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A text member; a number sent where text belongs is taken as its decimal text.
std::string text(const Json& object, const char* key) {
    const Json* m = member(object, key);
    if (!m) return {};
    if (m->is_string()) return m->get<std::string>();
    // Only whole numbers are converted: 1500 becomes "1500", while 12.5 matches no branch and
    // throws.
    if (m->is_number_integer()) return std::to_string(m->get<std::int64_t>());
    // Uses the same spelling as the flags that fromProfile uploads, so a flag looks alike whether
    // it arrived as a boolean or as text.
    if (m->is_boolean()) return boolText(m->get<bool>());
    throw Unreadable(std::string("\"") + key + "\" is not text");
}

// A number member; decimal text is accepted as well.
std::int64_t number(const Json& object, const char* key) {
    const Json* m = member(object, key);
    if (!m) return 0;
    if (m->is_number_integer()) return m->get<std::int64_t>();
    if (m->is_string()) {
        const std::string s = m->get<std::string>();
        // Empty text counts as absent and gives 0; other text that does not parse falls through to
        // the throw.
        if (s.empty()) return 0;
        if (const auto v = parseInt64Text(s)) return *v;
    }
    throw Unreadable(std::string("\"") + key + "\" is not a whole number");
}

// Accepts a JSON boolean or text that parseBoolText understands. A JSON number, even 0 or 1,
// throws.
bool flag(const Json& object, const char* key) {
    const Json* m = member(object, key);
    if (!m) return false;
    if (m->is_boolean()) return m->get<bool>();
    if (m->is_string()) {
        if (const auto v = parseBoolText(m->get<std::string>())) return *v;
    }
    throw Unreadable(std::string("\"") + key + "\" is not a flag");
}

// Needed before any member lookup: find on a JSON array or plain value reports the key as not
// found, so a body of the wrong shape would otherwise read as a record with everything missing.
const Json& objectOf(const Json& j, const char* what) {
    if (!j.is_object()) throw Unreadable(std::string(what) + " is not an object");
    return j;
}

// Reads the two members that all reply headers share, and is called first so that the object check
// covers the rest of the lambda. A success of false does not stop the reading: the caller still
// gets a header and must look at success separately from an empty optional.
template <class Header>
void readEnvelope(const Json& j, Header& h) {
    objectOf(j, "the reply");
    h.message = text(j, "message");
    h.success = flag(j, "success");
}

DashboardPayload readDashboardRow(const Json& j) {
    objectOf(j, "a row");
    DashboardPayload row;
    row.id = number(j, "id");
    row.userid = text(j, "userid");
    row.username = text(j, "username");
    row.level = text(j, "level");
    row.balance = text(j, "balance");
    row.multibalance = text(j, "multibalance");
    row.avatar_id = text(j, "avatar_id");
    row.userstats = text(j, "userstats");
    return row;
}

// Takes "payload" as a list and converts its items in order with readRow. A missing or null list
// gives no rows, but one unreadable item throws and costs the whole reply.
template <class Row, class ReadRow>
std::vector<Row> readArray(const Json& j, ReadRow readRow) {
    std::vector<Row> rows;
    const Json* list = member(j, "payload");
    if (!list) return rows;
    if (!list->is_array()) throw Unreadable("\"payload\" is not a list");
    for (const Json& item : *list) rows.push_back(readRow(item));
    return rows;
}

// Shared frame of the public readers. The fill function must copy what it needs into the result,
// because the parsed document is gone when this returns.
template <class Result, class Fill>
std::optional<Result> readBody(std::string_view body, std::string* error, Fill fill) {
    try {
        const Json j = Json::parse(body);
        Result result;
        fill(j, result);
        return result;
    } catch (const std::exception& e) {
        // Written only on failure, so the caller should test the returned optional and not the
        // text.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// Turns a zero-based index into the one-based number used in wire names: 0 gives "1".
std::string idText(int i) { return std::to_string(i + 1); }

}  // namespace

// The order of the add calls is the order in which toJson writes the members, so moving a line
// changes the request body.
UserSession UserSession::fromProfile() {
    using P = LocalPlayer;
    UserSession s;
    auto add = [&](std::string key, std::string value) { s.members.emplace_back(std::move(key), std::move(value)); };
    add("username", P::name());
    add("email", P::emailID());
    add("balance", int64Text(P::balance()));
    add("appid", std::string(kBackendAppId));
    add("gameplayedOffline", std::to_string(P::GamePlayedOfflineNo()));
    add("gameplayedonline", std::to_string(P::GamePlayedOnlineNo()));
    // Has no profile value behind it, but the member is still sent as empty text.
    add("gameplayedpractice", "");
    add("level", int64Text(P::level()));
    add("platform", CrapsGameVar::OsPLatform);
    // An id that is not a whole number, such as one for a player without a social login, becomes
    // 0. Where this line stands does not matter, since toJson places userid itself.
    s.userid = parseInt64Text(P::facebookID()).value_or(0);
    add("multibalance", int64Text(P::TournmentWinAmount()));
    add("_rewardprevious", P::RewardDataPevious());
    add("_rewardsatus", P::RewardDataStatus());
    add("_rewarddata", P::RewardData());
    add("userstats", P::PlayerStats());
    add("levelprogress", floatText(P::levelProgress()));
    add("login_count", int64Text(P::LoginCount()));
    add("avatar_id", std::to_string(P::AvatarIndex()));
    add("_dailybettask1", int64Text(P::Dailybetamount()));
    add("_dailywintask1", int64Text(P::Dailywinamount()));
    add("_dailyroundtask2", boolText(P::DailyRoundtask()));
    add("_dailybetspottask3", boolText(P::Dailybetspotvalue()));
    add("_dailybetunlocktask4", boolText(P::Dailyunlocktask()));
    // Gathered into arrays so that the loops below can write each group of four in task order,
    // index 0 being task 1.
    const bool completed[4] = {P::Task1Completed(), P::Task2Completed(), P::Task3Completed(), P::Task4Completed()};
    const bool collected[4] = {P::CollectedTask1(), P::CollectedTask2(), P::CollectedTask3(), P::CollectedTask4()};
    const int active[4] = {P::Activetask1(), P::Activetask2(), P::Activetask3(), P::Activetask4()};
    const std::int64_t reward[4] = {P::DailyTaskReward1Value(), P::DailyTaskReward2Value(), P::DailyTaskReward3Value(),
                                    P::DailyTaskReward4Value()};
    for (int i = 0; i < 4; ++i) add("_task" + idText(i) + "completed", boolText(completed[i]));
    for (int i = 0; i < 4; ++i) add("_collectedtask" + idText(i), boolText(collected[i]));
    add("_language", std::to_string(P::Languageindex()));
    for (int i = 0; i < 4; ++i) add("_activetask" + idText(i), std::to_string(active[i]));
    add("_previoustask4number", std::to_string(P::PreviousTask4Number()));
    for (int i = 0; i < 4; ++i) add("_dailytaskreward" + idText(i), int64Text(reward[i]));
    add("_previoustask4complete", boolText(P::PreviousTask4Complete()));
    return s;
}

// Linear search that returns null for an unknown key. The pointer refers into members, so changing
// that vector can invalidate it. The user id is kept outside members and is not found here.
const std::string* UserSession::find(std::string_view key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

// Needs the ordered JSON type, which keeps insertion order; the plain one would sort the keys by
// name.
std::string UserSession::toJson() const {
    OrderedJson j = OrderedJson::object();
    for (const auto& [key, value] : members) {
        j[key] = value;
        // Inserted as a JSON number right after its neighbour, unlike the text members around it.
        // A record without a "platform" member would be written without userid.
        if (key == "platform") j["userid"] = userid;
    }
    return j.dump();
}

// Here gifttype and giftid go out as JSON numbers and the others as strings, following the field
// types.
std::string Gift::toJson() const {
    OrderedJson j = OrderedJson::object();
    j["giftname"] = giftname;
    j["from_username"] = from_username;
    j["giftfrom"] = giftfrom;
    j["giftto"] = giftto;
    j["gifttype"] = gifttype;
    j["appid"] = appid;
    j["giftid"] = giftid;
    return j.dump();
}

std::string FeedbackPayload::toJson() const {
    OrderedJson j = OrderedJson::object();
    j["appid"] = appid;
    j["userid"] = userid;
    j["name"] = name;
    j["message"] = message;
    j["location"] = location;
    j["language"] = language;
    j["messagetype"] = messagetype;
    return j.dump();
}

// The app id is spelled out in this literal, so it has to be kept equal to kBackendAppId by hand.
std::string registrationBody() { return R"({"username":"Guest","appid":"5"})"; }

// An empty ids vector still writes the member, as "list":[].
std::string socialBoardBody(const std::vector<std::string>& ids) {
    OrderedJson j = OrderedJson::object();
    j["appid"] = std::string(kBackendAppId);
    j["list"] = ids;
    return j.dump();
}

// Account values stay as text here; AccountRestore::read parses them later and can then name the
// one that is bad.
std::optional<UserRegistrationHeader> readRegistration(std::string_view body, std::string* error) {
    return readBody<UserRegistrationHeader>(body, error, [](const Json& j, UserRegistrationHeader& h) {
        readEnvelope(j, h);
        const Json* p = member(j, "payload");
        // A reply without a payload is still readable and keeps the default record, whose id of 0
        // AccountRestore::read rejects.
        if (!p) return;
        objectOf(*p, "\"payload\"");
        RegisterUserPayload& r = h.payload;
        r.id = number(*p, "id");
        r.balance = text(*p, "balance");
        r.level = text(*p, "level");
        r.levelprogress = text(*p, "levelprogress");
        r.multibalance = text(*p, "multibalance");
        r.userstats = text(*p, "userstats");
        r._rewardprevious = text(*p, "_rewardprevious");
        r._rewardsatus = text(*p, "_rewardsatus");
        r._rewarddata = text(*p, "_rewarddata");
        // One pass fills four arrays, so index i holds the same task in each: i = 2 reads
        // "_activetask3", "_collectedtask3", "_task3completed" and "_dailytaskreward3".
        for (int i = 0; i < 4; ++i) {
            r._activetask[i] = text(*p, ("_activetask" + idText(i)).c_str());
            r._collectedtask[i] = text(*p, ("_collectedtask" + idText(i)).c_str());
            r._taskcompleted[i] = text(*p, ("_task" + idText(i) + "completed").c_str());
            r._dailytaskreward[i] = text(*p, ("_dailytaskreward" + idText(i)).c_str());
        }
        r._dailybettask1 = text(*p, "_dailybettask1");
        r._dailywintask1 = text(*p, "_dailywintask1");
        r._dailybetunlocktask4 = text(*p, "_dailybetunlocktask4");
        r._dailyroundtask2 = text(*p, "_dailyroundtask2");
        r._dailybetspottask3 = text(*p, "_dailybetspottask3");
        r._previoustask4complete = text(*p, "_previoustask4complete");
        r._previoustask4number = text(*p, "_previoustask4number");
        r._language = text(*p, "_language");
        r.token = text(*p, "token");
    });
}

std::optional<DashboardHeader> readDashboard(std::string_view body, std::string* error) {
    return readBody<DashboardHeader>(body, error, [](const Json& j, DashboardHeader& h) {
        readEnvelope(j, h);
        h.timeleft = text(j, "timeleft");
        h.payload = readArray<DashboardPayload>(j, readDashboardRow);
    });
}

std::optional<OtherPlayerHeader> readOtherPlayer(std::string_view body, std::string* error) {
    return readBody<OtherPlayerHeader>(body, error, [](const Json& j, OtherPlayerHeader& h) {
        readEnvelope(j, h);
        h.timeleft = text(j, "timeleft");
        // The payload is a single object here, not a list, but has the same members as a
        // leaderboard row. Without it the default row stays.
        if (const Json* p = member(j, "payload")) h.payload = readDashboardRow(*p);
    });
}

std::optional<ReceivedGiftsHeader> readReceivedGifts(std::string_view body, std::string* error) {
    return readBody<ReceivedGiftsHeader>(body, error, [](const Json& j, ReceivedGiftsHeader& h) {
        readEnvelope(j, h);
        h.payload = readArray<GiftsPayload>(j, [](const Json& g) {
            objectOf(g, "a gift");
            GiftsPayload gift;
            gift.appid = text(g, "appid");
            gift.from_username = text(g, "from_username");
            gift.giftfrom = text(g, "giftfrom");
            const std::int64_t id = number(g, "giftid");
            // Checked before narrowing to 32 bits: 2147483648 makes the reply unreadable instead
            // of wrapping to a negative id that names another gift.
            if (id < INT32_MIN || id > INT32_MAX) throw Unreadable("\"giftid\" is out of range");
            gift.giftid = static_cast<std::int32_t>(id);
            gift.giftname = text(g, "giftname");
            gift.giftto = text(g, "giftto");
            gift.gifttype = static_cast<int>(number(g, "gifttype"));
            return gift;
        });
    });
}

std::optional<FeedbackHeader> readFeedback(std::string_view body, std::string* error) {
    return readBody<FeedbackHeader>(body, error, [](const Json& j, FeedbackHeader& h) {
        readEnvelope(j, h);
        // The received messages use the same struct that FeedbackPayload::toJson sends, so a new
        // member has to be added in both places.
        h.payload = readArray<FeedbackPayload>(j, [](const Json& m) {
            objectOf(m, "a message");
            FeedbackPayload f;
            f.appid = text(m, "appid");
            f.userid = text(m, "userid");
            f.name = text(m, "name");
            f.message = text(m, "message");
            f.location = text(m, "location");
            f.language = text(m, "language");
            f.messagetype = text(m, "messagetype");
            return f;
        });
    });
}

// Other members, a payload included, are neither read nor checked, so their shape cannot make this
// reader fail.
std::optional<PlainHeader> readPlain(std::string_view body, std::string* error) {
    return readBody<PlainHeader>(body, error, [](const Json& j, PlainHeader& h) { readEnvelope(j, h); });
}

}  // namespace bs

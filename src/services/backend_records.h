// The backend's JSON records and reply envelopes, with their writers and readers.
//
// Request bodies list their members in the order the backend expects; every member that the
// backend calls a string is written as a JSON string, numbers inside strings as decimal text
// and flags as "True" / "False". Readers take a missing member as empty (strings empty,
// numbers 0, flags false) and ignore members they do not know; a member of the wrong kind
// makes the whole reply unreadable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bs {

// The game's application id on the backend, always sent as text.
inline constexpr std::string_view kBackendAppId = "5";

// The session record uploaded with "usersession/<id>": the profile as the backend keeps it.
// Member names are the wire names; `members` keeps the wire order of the text members.
struct UserSession {
    // (key, value) of every text member in wire order; `userid` goes after `platform`.
    std::vector<std::pair<std::string, std::string>> members;
    std::int64_t userid = 0;

    // The record built from the local profile (the play records must already be in it).
    static UserSession fromProfile();
    std::string toJson() const;
    const std::string* find(std::string_view key) const;
};

// One account as the backend answers registration and the social-login checks.
struct RegisterUserPayload {
    std::int64_t id = 0;
    std::string balance, level, levelprogress, multibalance, userstats;
    std::string _rewardprevious, _rewardsatus, _rewarddata;
    std::string _activetask[4], _collectedtask[4], _taskcompleted[4], _dailytaskreward[4];
    std::string _dailybettask1, _dailywintask1, _dailybetunlocktask4, _dailyroundtask2, _dailybetspottask3;
    std::string _previoustask4complete, _previoustask4number, _language;
    // Issued by the backend on registration and on a verified social login.
    std::string token;
};

struct UserRegistrationHeader {
    std::string message;
    RegisterUserPayload payload;
    bool success = false;
};

// One leaderboard row, or one other player's public record.
struct DashboardPayload {
    std::int64_t id = 0;
    std::string userid, username, level, balance, multibalance, avatar_id, userstats;
};

struct DashboardHeader {
    std::string message;  // the requesting player's own rank
    std::vector<DashboardPayload> payload;
    bool success = false;
    std::string timeleft;  // start of the current weekly period
};

struct OtherPlayerHeader {
    std::string message;  // that player's rank, "0" when unranked
    DashboardPayload payload;
    bool success = false;
    std::string timeleft;
};

// One gift or request waiting for the player.
struct GiftsPayload {
    std::string appid, from_username, giftfrom;
    std::int32_t giftid = 0;
    std::string giftname, giftto;
    int gifttype = 1;
};

struct ReceivedGiftsHeader {
    std::string message;
    std::vector<GiftsPayload> payload;
    bool success = false;
};

// A gift or a request for chips as it is sent.
struct Gift {
    std::string giftname;  // the amount in decimal, "0" for a request
    std::string from_username;
    std::string giftfrom;  // own social id
    std::string giftto;    // the friend's social id
    int gifttype = 1;      // 1 chips, 3 a request for chips
    std::string appid{kBackendAppId};
    std::int32_t giftid = 0;
    std::string toJson() const;
};

// One feedback chat message, sent and received ("1" from the player, "2" from an operator).
struct FeedbackPayload {
    std::string appid, userid, name, message, location, language, messagetype;
    std::string toJson() const;
};

struct FeedbackHeader {
    std::string message;
    std::vector<FeedbackPayload> payload;
    bool success = false;
};

// A reply whose only interesting part is whether the backend said yes.
struct PlainHeader {
    std::string message;
    bool success = false;
};

// Readers: nothing when the body is not the expected JSON; `error` says why.
std::optional<UserRegistrationHeader> readRegistration(std::string_view body, std::string* error = nullptr);
std::optional<DashboardHeader> readDashboard(std::string_view body, std::string* error = nullptr);
std::optional<OtherPlayerHeader> readOtherPlayer(std::string_view body, std::string* error = nullptr);
std::optional<ReceivedGiftsHeader> readReceivedGifts(std::string_view body, std::string* error = nullptr);
std::optional<FeedbackHeader> readFeedback(std::string_view body, std::string* error = nullptr);
std::optional<PlainHeader> readPlain(std::string_view body, std::string* error = nullptr);

// The fixed registration body.
std::string registrationBody();
// {"appid":"5","list":[ids...]} without spaces.
std::string socialBoardBody(const std::vector<std::string>& ids);

}  // namespace bs

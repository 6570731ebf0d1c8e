// The backend operations and what each does with its reply.
#include "services/core_web_api.h"

#include "engine/settings.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/stored_text.h"
#include "services/account_restore.h"
#include "services/web_urls.h"

namespace bs {
namespace {

constexpr const char* kTokenKey = "sessiontoken";

bool reachable() {
    const engine::Network* network = engine::services().network;
    return network && network->isReachable();
}

void log(const std::string& line) { CrapsGameVar::LogString("backend: " + line); }

bool transportFailed(const engine::HttpResponse& r) { return !r.error.empty() || r.status == 0; }
bool statusOk(const engine::HttpResponse& r) { return r.status >= 200 && r.status < 300; }

std::string failureText(const engine::HttpResponse& r) {
    if (!r.error.empty()) return r.error;
    return "status " + std::to_string(r.status);
}

engine::HttpRequest request(const char* method, std::string url) {
    engine::HttpRequest r;
    r.method = method;
    r.url = std::move(url);
    return r;
}

void withJson(engine::HttpRequest& r) { r.headers.emplace_back("Content-Type", "application/json"); }

// Account-private requests carry the device's session token.
void withSession(engine::HttpRequest& r) {
    const std::string token = CoreWebAPI::sessionToken();
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
}

std::string socialTokenHeader() { return engine::Settings::get("backend.social_token_header", "X-Social-Token"); }

// Proof of the social identity, for the requests that link or hand over an account.
void withSocialToken(engine::HttpRequest& r) {
    const engine::SocialSdk* social = engine::services().social;
    const std::string token = social ? social->accessToken() : std::string();
    if (!token.empty()) r.headers.emplace_back(socialTokenHeader(), token);
}

}  // namespace

std::string encodePathPart(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

void CoreWebAPI::awake() {
    instance = this;
    isStaging = engine::Settings::getInt("backend.use_staging", 0) != 0;
    WebUrls::ensureBuilt();
    if (isStaging) WebUrls::GetUrl(WebUrls::Staging());
    copyUrls();
}

void CoreWebAPI::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CoreWebAPI::copyUrls() {
    urlRegister = WebUrls::usercreate;
    urlUpdateSession = WebUrls::urlUpdateSession;
    urlGetServerID = WebUrls::urlGetServerID;
    urlCheckAppleId = WebUrls::urlCheckAppleId;
    urlDashboard = WebUrls::urlDashboard;
    urlGetTournmentLeaderboard = WebUrls::urlGetTournmentLeaderboard;
    urlSocialLeaderBoard = WebUrls::urlSocialLeaderboard;
    urlGetTournmentSocialboard = WebUrls::urlGetTournmentSocialboard;
    urlGetOtherPlayerdata = WebUrls::urlGEtOtherplayerData;
    urlFeedback = WebUrls::urlFeedback;
    urlFeedbackChat = WebUrls::urlFeedbackChat;
    urlSendGift = WebUrls::urlSendGift;
    urlReceivedGifts = WebUrls::urlReceivedGifts;
    urlConsumeGift = WebUrls::urlConsumeGift;
}

std::string CoreWebAPI::sessionToken() {
    const engine::Preferences* prefs = engine::services().prefs;
    return prefs ? prefs->getString(kTokenKey, "") : std::string();
}

void CoreWebAPI::sessionToken(const std::string& token) {
    engine::Preferences* prefs = engine::services().prefs;
    if (!prefs) return;
    if (token.empty())
        prefs->deleteKey(kTokenKey);
    else
        prefs->setString(kTokenKey, token);
    prefs->flush();
}

void CoreWebAPI::toast(const std::string& message) {
    if (GeneralFX::instance) GeneralFX::instance->ShowToast(message, 2, nullptr);
}

void CoreWebAPI::dialog(const std::string& message) {
    if (GeneralFX::instance) GeneralFX::instance->ShowDialog(message);
}

void CoreWebAPI::profileChanged() {
    if (onProfileChanged) onProfileChanged();
}

// Every awaited task below is made first and then awaited: GCC 12 destroys temporaries
// inside a co_await operand twice.
engine::Task CoreWebAPI::exchange(engine::HttpRequest req, std::shared_ptr<engine::HttpResponse> reply) {
    engine::HttpClient* http = engine::services().http;
    if (!http) {
        reply->error = "no HTTP client";
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    http->send(std::move(req), [reply, done](const engine::HttpResponse& r) {
        *reply = r;
        *done = true;
    });
    // The flag lives in this frame for as long as the wait does.
    const bool* arrived = done.get();
    co_await engine::WaitUntil{[arrived] { return *arrived; }};
}

// ---- registration and the session ----

engine::Task CoreWebAPI::RigsterUser() {
    if (!reachable()) co_return;
    engine::HttpRequest req = request("POST", urlRegister);
    withJson(req);
    req.body = registrationBody();
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    if (transportFailed(*reply)) {
        log("registration failed: " + failureText(*reply));
        co_return;
    }
    std::string error;
    const auto header = readRegistration(reply->body, &error);
    if (!header) {
        log("registration reply unreadable: " + error);
        co_return;
    }
    if (!header->success || header->payload.id <= 0) {
        log("registration refused: " + failureText(*reply) + " " + header->message);
        co_return;
    }
    const std::string id = std::to_string(header->payload.id);
    LocalPlayer::serverID(id);
    LocalPlayer::name("Guest" + id);
    sessionToken(header->payload.token);
    LocalPlayer::SaveLocalPlayer();
    if (engine::Preferences* prefs = engine::services().prefs) prefs->flush();
}

engine::Task CoreWebAPI::UpdateUserSeesion() {
    if (!reachable() || LocalPlayer::serverID().empty()) co_return;
    GameRewards::SaveRewardData();
    engine::HttpRequest req = request("PATCH", urlUpdateSession + encodePathPart(LocalPlayer::serverID()));
    withJson(req);
    withSession(req);
    // A social id in the record is linked to the account only with the network's proof.
    if (LocalPlayer::isLoggedIn()) withSocialToken(req);
    req.body = UserSession::fromProfile().toJson();
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    // Nothing in the reply changes the profile; a refusal is for the operators to see.
    if (!statusOk(*reply)) log("session upload failed: " + failureText(*reply));
}

// ---- social-login account checks ----

engine::Task CoreWebAPI::CheckServerHasFBID() {
    engine::Task step = socialAccountCheck(urlGetServerID + encodePathPart(LocalPlayer::facebookID()), kFacebookRestoredDialog);
    co_await step;
}

engine::Task CoreWebAPI::CheckServerHasAppleId() {
    engine::Task step = socialAccountCheck(urlCheckAppleId + encodePathPart(LocalPlayer::emailID()), kAppleRestoredDialog);
    co_await step;
}

engine::Task CoreWebAPI::socialAccountCheck(std::string url, std::string restoredDialog) {
    engine::HttpRequest req = request("GET", std::move(url));
    // The backend hands an account over only to a caller who proves the social identity;
    // for a new social player it links the account that signs the request.
    withSocialToken(req);
    withSession(req);
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    std::string error;
    const auto header = readRegistration(reply->body, &error);
    if (!header) {
        log("account check reply unreadable: " + (reply->error.empty() ? error : reply->error));
        co_return;
    }
    if (!header->success) {
        // Only the backend's plain "no such account" makes a new social player; a refused
        // identity or a server fault grants nothing.
        if (!statusOk(*reply)) {
            log("account check refused: " + failureText(*reply) + " " + header->message);
            co_return;
        }
        LocalPlayer::balance(LocalPlayer::balance() + kNewSocialPlayerChips);
        LocalPlayer::SaveLocalPlayer();
        dialog(kNewFacebookPlayerDialog);
        profileChanged();
        co_return;
    }
    std::string bad;
    const auto restore = AccountRestore::read(header->payload, &bad);
    if (!restore) {
        log("account restore not applied: \"" + bad + "\" does not read; the profile is unchanged");
        co_return;
    }
    restore->apply();
    // The device's old token belongs to the guest account it leaves behind.
    sessionToken(header->payload.token);
    GameRewards::GetRewardData();
    if (onRewardsReloaded) onRewardsReloaded();
    LocalPlayer::SaveLocalPlayer();
    profileChanged();
    dialog(restoredDialog);
}

// ---- leaderboards and other players ----

engine::Task CoreWebAPI::UpdateDashboard(std::function<void(const DashboardHeader&)> callback) {
    engine::Task step = leaderboard(urlDashboard + encodePathPart(LocalPlayer::serverID()), std::move(callback));
    co_await step;
}

engine::Task CoreWebAPI::TournmentLeaderboard(std::function<void(const DashboardHeader&)> callback) {
    engine::Task step = leaderboard(urlGetTournmentLeaderboard + encodePathPart(LocalPlayer::serverID()), std::move(callback));
    co_await step;
}

engine::Task CoreWebAPI::leaderboard(std::string url, std::function<void(const DashboardHeader&)> callback) {
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(request("GET", std::move(url)), reply);
    co_await step;
    if (transportFailed(*reply)) {
        log("leaderboard failed: " + failureText(*reply));
        co_return;
    }
    std::string error;
    const auto header = readDashboard(reply->body, &error);
    if (!header) {
        log("leaderboard reply unreadable: " + error);
        co_return;
    }
    // The board screen tells a refused board from an empty one itself.
    if (callback) callback(*header);
}

engine::Task CoreWebAPI::GetFaceBookLeaderboard(std::vector<std::string> FbList) {
    engine::Task step = socialBoard(urlSocialLeaderBoard, std::move(FbList), &OnSocialRankeingLeaderBoard);
    co_await step;
}

engine::Task CoreWebAPI::GetTournmentSocialLeaderboard(std::vector<std::string> FbList) {
    engine::Task step = socialBoard(urlGetTournmentSocialboard, std::move(FbList), &OnSocialTournmentRankeingLeaderBoard);
    co_await step;
}

engine::Task CoreWebAPI::socialBoard(std::string url, std::vector<std::string> ids,
                                     std::function<void(const DashboardHeader&)>* handler) {
    engine::HttpRequest req = request("POST", std::move(url));
    withJson(req);
    req.body = socialBoardBody(ids);
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    if (transportFailed(*reply)) {
        log("friends leaderboard failed: " + failureText(*reply));
        co_return;
    }
    std::string error;
    const auto header = readDashboard(reply->body, &error);
    if (!header) {
        CrapsGameVar::LogString("exception " + error);
        co_return;
    }
    if (header->success && *handler) (*handler)(*header);
}

engine::Task CoreWebAPI::OtherUserData(std::string otheruserid, std::function<void()> callback) {
    engine::HttpRequest req = request("GET", urlGetOtherPlayerdata + encodePathPart(otheruserid));
    withJson(req);
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    if (transportFailed(*reply)) {
        log("player record failed: " + failureText(*reply));
        co_return;
    }
    std::string error;
    const auto header = readOtherPlayer(reply->body, &error);
    if (!header) {
        log("player record unreadable: " + error);
        co_return;
    }
    if (!header->success) co_return;
    CrapsGameVar::PlayerData = std::make_shared<OtherPlayerHeader>(*header);
    if (callback) callback();
}

// ---- the feedback chat ----

engine::Task CoreWebAPI::FeedbackAllMessage() {
    chatlist.clear();
    engine::HttpRequest req = request("GET", urlFeedbackChat + encodePathPart(LocalPlayer::serverID()));
    withJson(req);
    withSession(req);
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    if (transportFailed(*reply)) {
        log("chat history failed: " + failureText(*reply));
        co_return;
    }
    std::string error;
    const auto header = readFeedback(reply->body, &error);
    if (!header) {
        log("chat history unreadable: " + error);
        co_return;
    }
    if (header->success) chatlist.insert(chatlist.end(), header->payload.begin(), header->payload.end());
}

engine::Task CoreWebAPI::SubmitFeekback(std::string feedbackMessage) {
    FeedbackPayload message;
    message.appid = std::string(kBackendAppId);
    message.userid = LocalPlayer::serverID();
    message.name = LocalPlayer::name();
    message.message = std::move(feedbackMessage);
    message.location = "";
    message.language = "Android";
    message.messagetype = "1";
    engine::HttpRequest req = request("POST", urlFeedback);
    withJson(req);
    withSession(req);
    req.body = message.toJson();
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    if (!statusOk(*reply)) log("feedback not stored: " + failureText(*reply));
}

// ---- gifts ----

engine::Task CoreWebAPI::SendFriendGift(Gift gift, std::function<void(bool)> done) {
    std::int64_t chips = 0;
    if (gift.gifttype == 1) {
        const auto amount = parseInt64Text(gift.giftname);
        if (!amount || *amount <= 0) {
            log("gift not sent: the amount \"" + gift.giftname + "\" is not a number of chips");
            if (done) done(false);
            co_return;
        }
        if (LocalPlayer::balance() - pendingGiftChips_ < *amount) {
            toast(kNotEnoughToGiftToast);
            if (done) done(false);
            co_return;
        }
        chips = *amount;
    }
    pendingGiftChips_ += chips;
    engine::HttpRequest req = request("POST", urlSendGift);
    withJson(req);
    withSession(req);
    req.body = gift.toJson();
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    pendingGiftChips_ -= chips;
    const auto header = transportFailed(*reply) ? std::nullopt : readPlain(reply->body);
    const bool accepted = statusOk(*reply) && header && header->success;
    if (!accepted) {
        log("gift not sent: " + failureText(*reply) + (header ? " " + header->message : std::string()));
        toast(kRequestFailedToast);
        if (done) done(false);
        co_return;
    }
    if (chips > 0) {
        LocalPlayer::balance(LocalPlayer::balance() - chips);
        LocalPlayer::SaveLocalPlayer();
        profileChanged();
    }
    if (done) done(true);
}

engine::Task CoreWebAPI::GetReceivedGifts(std::string userID) {
    engine::HttpRequest req = request("GET", urlReceivedGifts + encodePathPart(userID));
    withSession(req);
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    std::string error;
    const auto header = readReceivedGifts(reply->body, &error);
    if (!header) {
        log("gifts unreadable: " + (reply->error.empty() ? error : reply->error));
        co_return;
    }
    if (!header->success) co_return;
    RecievGift = header->payload;
    CrapsGameVar::GiftRecievedNo = static_cast<int>(RecievGift.size());
}

engine::Task CoreWebAPI::ConsumeGift(std::int32_t comsumedGiftID, std::function<void(bool)> done) {
    engine::HttpRequest req = request("PATCH", urlConsumeGift + std::to_string(comsumedGiftID));
    withJson(req);
    withSession(req);
    auto reply = std::make_shared<engine::HttpResponse>();
    engine::Task step = exchange(std::move(req), reply);
    co_await step;
    const auto header = transportFailed(*reply) ? std::nullopt : readPlain(reply->body);
    const bool consumed = statusOk(*reply) && header && header->success;
    if (!consumed) log("gift " + std::to_string(comsumedGiftID) + " not consumed: " + failureText(*reply));
    if (done) done(consumed);
}

engine::Task CoreWebAPI::CollectGift(std::int32_t giftId, std::int64_t amount, std::function<void(bool)> done) {
    auto consumed = std::make_shared<bool>(false);
    std::function<void(bool)> onConsumed = [consumed](bool ok) { *consumed = ok; };
    engine::Task consume = ConsumeGift(giftId, std::move(onConsumed));
    co_await consume;
    if (!*consumed) {
        toast(kRequestFailedToast);
        if (done) done(false);
        co_return;
    }
    if (amount > 0) {
        LocalPlayer::balance(LocalPlayer::balance() + amount);
        LocalPlayer::SaveLocalPlayer();
        profileChanged();
    }
    if (done) done(true);
}

}  // namespace bs

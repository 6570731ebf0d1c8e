// The backend client's set-up, its session token, the request-and-wait step, registration,
// the session upload and the social-login account checks.
#include "services/core_web_api.h"

#include "engine/services.h"
#include "engine/settings.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/session_token.h"
#include "profile/stored_text.h"
#include "services/account_restore.h"
#include "services/web_api_requests.h"
#include "services/web_urls.h"

namespace bs {

using webapi::failureText;
using webapi::log;
using webapi::reachable;
using webapi::request;
using webapi::statusOk;
using webapi::transportFailed;
using webapi::withJson;
using webapi::withSession;
using webapi::withSocialToken;

std::string encodePathPart(const std::string& text) { return engine::encodeUrlComponent(text); }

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

std::string CoreWebAPI::sessionToken() { return SessionToken::get(); }

void CoreWebAPI::sessionToken(const std::string& token) { SessionToken::set(token); }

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
        registrationFailures_.failed(failureText(*reply));
        co_return;
    }
    registrationFailures_.succeeded();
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
    if (transportFailed(*reply)) {
        log("session upload failed: " + failureText(*reply));
        co_return;
    }
    const auto header = readRegistration(reply->body);
    // Every answer for this account carries a renewed token: keeping it keeps the device
    // within the game server's age limit (the old one works on until it is too old).
    const bool ours = header && std::to_string(header->payload.id) == LocalPlayer::serverID();
    if (ours && !header->payload.token.empty()) sessionToken(header->payload.token);
    if (statusOk(*reply)) co_return;
    log("session upload failed: " + failureText(*reply) + (header ? " " + header->message : std::string()));
    // A balance the backend could not accept: the account's own figures come back, and the
    // device takes them as it takes an account restore.
    if (!ours || reply->status != 409 || header->success) co_return;
    std::string bad;
    const auto restore = AccountRestore::read(header->payload, &bad);
    if (!restore) {
        log("the account's balance not adopted: \"" + bad + "\" does not read");
        co_return;
    }
    adoptAccount(*restore);
}

void CoreWebAPI::adoptAccount(const AccountRestore& restore) {
    restore.apply();
    GameRewards::GetRewardData();
    if (onRewardsReloaded) onRewardsReloaded();
    LocalPlayer::SaveLocalPlayer();
    profileChanged();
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
    // The device's old token belongs to the guest account it leaves behind.
    sessionToken(header->payload.token);
    adoptAccount(*restore);
    dialog(restoredDialog);
}

}  // namespace bs

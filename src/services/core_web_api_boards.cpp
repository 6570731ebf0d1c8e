// The backend's boards, other players' records and the feedback chat.
#include "services/core_web_api.h"

#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "services/web_api_requests.h"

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

// ---- leaderboards and other players ----

engine::Task CoreWebAPI::UpdateDashboard(std::function<void(const DashboardHeader&)> callback) {
    // The path ends in this player's own server id, percent-encoded because it comes from the
    // stored profile. The callback runs inside this task, before the awaiting caller resumes.
    engine::Task step = leaderboard(urlDashboard + encodePathPart(LocalPlayer::serverID()), std::move(callback));
    co_await step;
}

engine::Task CoreWebAPI::TournmentLeaderboard(std::function<void(const DashboardHeader&)> callback) {
    engine::Task step = leaderboard(urlGetTournmentLeaderboard + encodePathPart(LocalPlayer::serverID()), std::move(callback));
    co_await step;
}

// The shared path of the two boards keyed by the player's id. The callback runs only for a reply
// that could be read; a transport failure or an unreadable body is logged and the callback is
// never called, so a screen must not rely on it to end a waiting state.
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

// Posts the id list and hands the board to the hook behind `handler`. The pointer must not be
// null, while the function it points to may be empty. Both callers pass the address of a static
// member, so it stays valid through the wait.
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
    // The hook is looked up after the wait, so one plugged in or removed meanwhile is honoured.
    // Unlike `leaderboard`, a refused board is dropped here and the screen hears nothing.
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
    // The record must be stored before the callback runs, because the callback takes no argument.
    // On every earlier return `PlayerData` keeps whatever record it held and the callback stays
    // silent.
    CrapsGameVar::PlayerData = std::make_shared<OtherPlayerHeader>(*header);
    if (callback) callback();
}

// ---- the feedback chat ----

engine::Task CoreWebAPI::FeedbackAllMessage() {
    // Both are reset before the request goes out, so a failed fetch leaves an empty list with
    // `chatFetched` false instead of showing the previous history as current.
    chatlist.clear();
    chatFetched = false;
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
    // Set once the body reads, even when the backend reports no success. A screen can thus tell
    // "answered, nothing to show" from "could not ask".
    chatFetched = true;
    if (header->success) chatlist.insert(chatlist.end(), header->payload.begin(), header->payload.end());
}

// There is no early return after the send, so `done` is called exactly once when the reply has
// been handled, whatever the outcome.
engine::Task CoreWebAPI::SubmitFeekback(std::string feedbackMessage, std::function<void(bool)> done) {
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
    const auto header = transportFailed(*reply) ? std::nullopt : readPlain(reply->body);
    // Three things must agree: a good status, a readable body and the body's own success flag. A
    // good status with an unreadable body counts as not stored.
    const bool stored = statusOk(*reply) && header && header->success;
    if (!stored) log("feedback not stored: " + failureText(*reply));
    if (done) done(stored);
}

}  // namespace bs

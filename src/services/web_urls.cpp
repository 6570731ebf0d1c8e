// The endpoint paths of the backend.
#include "services/web_urls.h"

#include "engine/settings.h"

namespace bs {
namespace {

// Turns a configured base URL into the endpoint strings, which are static and so shared by the
// whole program. ensureBuilt fills them from the production base, GetUrl overwrites them from a
// given base, and reset only drops the built mark, leaving the old strings in place.
std::string withSlash(std::string base) {
    if (base.empty() || base.back() != '/') base += '/';
    return base;
}

}  // namespace

std::string WebUrls::Production() {
    return withSlash(engine::Settings::get("backend.production", kDefaultBackendUrl));
}

std::string WebUrls::Staging() { return withSlash(engine::Settings::get("backend.staging", kDefaultBackendUrl)); }

void WebUrls::ensureBuilt() {
    if (!built_) GetUrl(Production());
}

void WebUrls::GetUrl(const std::string& base) {
    // The paths below have no leading slash, so a base of "host" must first become "host/" to give
    // "host/usercreate".
    const std::string b = withSlash(base);
    usercreate = b + "usercreate";
    urlUpdateSession = b + "usersession/";
    urlGetServerID = b + "userfblogin/5/";
    urlCheckAppleId = b + "useremaillogin/5/";
    urlDashboard = b + "userleaderboard/5/";
    urlGetTournmentLeaderboard = b + "tournleaderboard/5/";
    urlSocialLeaderboard = b + "socialleaderboard";
    urlGetTournmentSocialboard = b + "tsocialleaderboard";
    urlGEtOtherplayerData = b + "otherplayer/5/";
    urlFeedback = b + "feedback";
    urlFeedbackChat = b + "feedbackhistory/5/";
    urlSendGift = b + "creategift";
    urlReceivedGifts = b + "sendgift/5/";
    urlConsumeGift = b + "giftpatch/";
    // Also set for a base given by the caller, so a later ensureBuilt does not replace it with
    // production.
    built_ = true;
}

void WebUrls::reset() { built_ = false; }

}  // namespace bs

// The pieces of the backend requests.
#include "services/web_api_requests.h"

#include "engine/settings.h"
#include "profile/craps_game_var.h"
#include "services/core_web_api.h"

namespace bs::webapi {
namespace {

// Builds the backend's HTTP requests and judges their replies. A request starts bare from request,
// and the functions that add to it each append a header in place. Settings and tokens are read at
// each call, so a request carries the values of the moment it was built.
std::string socialTokenHeader() { return engine::Settings::get("backend.social_token_header", "X-Social-Token"); }

}  // namespace

bool reachable() {
    // A missing network service counts as unreachable.
    const engine::Network* network = engine::services().network;
    return network && network->isReachable();
}

void log(const std::string& line) { CrapsGameVar::LogString("backend: " + line); }

// Status 0 counts as failed even when the error text is empty, so statusOk and the status text are
// not the only sign of a lost connection.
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

void withSession(engine::HttpRequest& r) {
    const std::string token = CoreWebAPI::sessionToken();
    // Without a token the header is left out, not sent as an empty Bearer.
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
}

void withSocialToken(engine::HttpRequest& r) {
    const engine::SocialSdk* social = engine::services().social;
    const std::string token = social ? social->accessToken() : std::string();
    if (!token.empty()) r.headers.emplace_back(socialTokenHeader(), token);
}

}  // namespace bs::webapi

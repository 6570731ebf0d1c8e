// The social network's graph over the platform's HTTP client, and the login's code exchange.
#include "platform/social/graph_social.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/settings.h"

namespace bs::platform {
namespace {

// Carries a login from the page's answer to a user id, and sends the requests that use the
// resulting token. A back end calls prepare(), sets the redirect address, shows loginPage() and
// hands the answer to finishLogin(), which leads through exchangeCode() and keepToken() to
// fetchUserId(). The token lives in token_ with a copy in the preferences, and graph requests and
// shares carry it in a header. Replies that touch the object check the shared self_ slot first,
// since the object may be gone by then.
constexpr const char* kTokenKey = "socialtoken";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes form-style text: "a%20b+c" becomes "a b c". A percent sign without two hex digits after
// it, as in "%zz" or a final "%4", is kept as it stands.
std::string decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, the slash; the loop's own ++i then steps past the last
            // digit.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// graphUrl adds its own slash after the host, so one left here would be doubled.
std::string trimSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// "?" or "&", whichever joins a query to the address.
const char* joiner(const std::string& url) { return url.find('?') == std::string::npos ? "?" : "&"; }

// The access token of a token address's answer, empty when it has none.
std::string tokenOf(const engine::HttpResponse& r) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so yields no token.
    const auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (r.ok() && j.is_object() && j.contains("access_token") && j["access_token"].is_string())
        return j["access_token"].get<std::string>();
    return {};
}

// The body must arrive already percent-encoded; nothing is escaped here.
engine::HttpRequest formPost(std::string url, std::string body) {
    engine::HttpRequest req;
    req.method = "POST";
    req.url = std::move(url);
    req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    req.body = std::move(body);
    return req;
}

}  // namespace

void postToMainThread(std::function<void()> work) {
    if (engine::Engine::exists())
        engine::Engine::current().mainThread.post(std::move(work));
    else
        work();
}

std::string base64Url(const std::uint8_t* data, std::size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        // Packs up to three bytes into 24 bits, with zeros for the missing ones, and cuts them
        // into 6-bit indexes. A lone byte 0xFF gives indexes 63 and 48, so the text is "_w"; the
        // two tests below drop the characters that would stand for missing bytes.
        const std::uint32_t v = (std::uint32_t(data[i]) << 16) | (i + 1 < size ? std::uint32_t(data[i + 1]) << 8 : 0) |
                                (i + 2 < size ? std::uint32_t(data[i + 2]) : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (i + 1 < size) out += kAlphabet[(v >> 6) & 63];
        if (i + 2 < size) out += kAlphabet[v & 63];
    }
    return out;
}

std::string encodeQueryValue(const std::string& text) { return engine::encodeUrlComponent(text); }

// The text is split at "&" before anything is decoded, so an encoded "%26" stays inside its value.
// The first matching key wins, and a key without "=" gives the same empty text as an absent one.
std::string queryValue(const std::string& query, const std::string& key) {
    std::size_t at = 0;
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        if (decode(pair.substr(0, eq)) == key) return eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1));
        // After the last pair this is query.size() + 1, which ends the loop.
        at = end + 1;
    }
    return {};
}

void GraphSocial::Login::answer(bool ok, std::string id, std::string error) {
    if (answered) return;
    // Set before the callbacks run, so an answer made from inside one of them is dropped.
    answered = true;
    // Must come before done, whose call moves the error text away.
    settled(ok, error);
    if (done) done(ok, std::move(id), std::move(error));
}

// The slot outlives the object through the copies that callbacks hold; the destructor writes null
// into it, and they test for that.
GraphSocial::GraphSocial() : self_(std::make_shared<GraphSocial*>(this)) { readSettings(); }

GraphSocial::~GraphSocial() { *self_ = nullptr; }

void GraphSocial::readSettings() {
    using engine::Settings;
    appId = Settings::get("social.app_id", "brightstake");
    loginUrl = Settings::get("social.login_url", "https://www.facebook.com/v19.0/dialog/oauth");
    tokenUrl = Settings::get("social.token_url", "https://graph.facebook.com/v19.0/oauth/access_token");
    graphHost = trimSlashes(Settings::get("social.graph", "https://graph.facebook.com"));
    sharePath = Settings::get("social.share_path", "/me/feed");
    loginSeconds = static_cast<double>(Settings::getInt("social.login_seconds", 180));
}

void GraphSocial::initialise(std::function<void(bool)> done) {
    if (!initialised_) {
        // Set even when there are no preferences, so a later call does not read again and cannot
        // replace a token obtained since. The answer is true whether or not a token was found.
        initialised_ = true;
        if (const engine::Preferences* prefs = engine::services().prefs) token_ = prefs->getString(kTokenKey, "");
    }
    if (done) postToMainThread([done] { done(true); });
}

bool GraphSocial::prepare(Login& login) {
    // 24 bytes become 32 characters and 48 become 64, within the 43 to 128 that PKCE allows for a
    // verifier. Both sizes divide by three, so no partial group arises.
    std::uint8_t state[24], verifier[48];
    if (!randomBytes(state, sizeof state) || !randomBytes(verifier, sizeof verifier)) {
        login.answer(false, "", "no random numbers for the login");
        return false;
    }
    login.state = base64Url(state, sizeof state);
    login.verifier = base64Url(verifier, sizeof verifier);
    return true;
}

// Needs the login's state, verifier and redirectUri filled in first. Only the verifier's hash goes
// into the address; the verifier itself follows in exchangeCode, so the server can match the two.
std::string GraphSocial::loginPage(const Login& login, const std::vector<std::string>& permissions) const {
    std::string scope;
    // Permissions "a" and "b" give the scope "a,b"; an empty list gives an empty scope.
    for (const auto& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    const auto digest = sha256(login.verifier);
    return loginUrl + joiner(loginUrl) + "client_id=" + encodeQueryValue(appId) +
           "&redirect_uri=" + encodeQueryValue(login.redirectUri) + "&state=" + encodeQueryValue(login.state) +
           "&response_type=code&scope=" + encodeQueryValue(scope) +
           "&code_challenge=" + encodeQueryValue(base64Url(digest.data(), digest.size())) +
           "&code_challenge_method=S256";
}

std::optional<std::string> GraphSocial::loginError(const std::string&) const { return std::nullopt; }

void GraphSocial::finishLogin(const std::shared_ptr<Login>& login, const std::string& query) {
    // A login cancelled by logout may still get its page's answer; returning here keeps that
    // answer from starting an exchange.
    if (login->answered) return;
    // Errors are handled before the state is compared, because those a back end makes itself, such
    // as "error=timeout", carry no state.
    const std::string error = queryValue(query, "error");
    if (!error.empty()) {
        // Declining is a cancel; the back end names its own failures; anything else is the
        // network's error.
        if (error == "access_denied" || queryValue(query, "error_reason") == "user_denied") {
            login->answer(false, "", "");
        } else if (const auto text = loginError(error)) {
            login->answer(false, "", *text);
        } else {
            const std::string description = queryValue(query, "error_description");
            login->answer(false, "", description.empty() ? error : description);
        }
        return;
    }
    // An answer that does not carry this login's state was not asked for by it.
    if (queryValue(query, "state") != login->state) {
        login->answer(false, "", "the login's answer does not belong to this login");
        return;
    }
    // An answer that already holds a token needs no exchange. It must be kept before fetchUserId,
    // whose request is authorised with token_.
    if (const std::string token = queryValue(query, "access_token"); !token.empty()) {
        keepToken(token);
        fetchUserId(login);
        return;
    }
    const std::string code = queryValue(query, "code");
    if (code.empty()) {
        login->answer(false, "", "the login's answer carries no code");
        return;
    }
    exchangeCode(login, code);
}

// login_ keeps pointing at the settled login; its answered flag makes later answers do nothing.
void GraphSocial::cancelLogin() {
    if (login_) login_->answer(false, "", "");
}

void GraphSocial::exchangeCode(const std::shared_ptr<Login>& login, const std::string& code) {
    engine::HttpClient* http = engine::services().http;
    if (!http) {
        login->answer(false, "", "no HTTP client");
        return;
    }
    engine::HttpRequest req;
    // The redirect address must equal the one sent to the login page, as OAuth requires, and the
    // verifier must be the one whose hash went there.
    req.url = tokenUrl + joiner(tokenUrl) + "client_id=" + encodeQueryValue(appId) +
              "&redirect_uri=" + encodeQueryValue(login->redirectUri) +
              "&code_verifier=" + encodeQueryValue(login->verifier) + "&code=" + encodeQueryValue(code);
    auto self = self_;
    http->send(std::move(req), [self, login](const engine::HttpResponse& r) {
        // The service is gone, so the reply is dropped without an answer.
        if (!*self) return;
        const std::string token = tokenOf(r);
        if (token.empty()) {
            // The client's own error text is preferred; without one the message names the status,
            // as in "status 400".
            login->answer(false, "", "the login code was not accepted (" +
                                         (r.error.empty() ? "status " + std::to_string(r.status) : r.error) + ")");
            return;
        }
        (*self)->keepToken(token);
        (*self)->fetchUserId(login);
    });
}

void GraphSocial::keepToken(const std::string& token) {
    token_ = token;
    if (engine::Preferences* prefs = engine::services().prefs) {
        prefs->setString(kTokenKey, token_);
        // Flushed at once rather than left for a later save, so the new token does not depend on
        // one.
        prefs->flush();
    }
}

void GraphSocial::fetchUserId(const std::shared_ptr<Login>& login) {
    // The callback holds the login itself and not the service, so it needs no check of self_.
    graphRequest("me?fields=id", [login](bool ok, std::string raw) {
        std::string id;
        const auto j = nlohmann::json::parse(raw, nullptr, false);
        // An id may come as a string or a number: 123 is dumped as "123", while dumping a string
        // would add quotation marks.
        if (j.is_object() && j.contains("id")) id = j["id"].is_string() ? j["id"].get<std::string>() : j["id"].dump();
        if (!ok || id.empty()) {
            login->answer(false, "", "the social network did not say who logged in");
            return;
        }
        engine::DebugLog::write("social: logged in");
        login->answer(true, id, "");
    });
}

// Leading slashes are dropped, so "me/feed" and "/me/feed" give the same address.
std::string GraphSocial::graphUrl(const std::string& path) const {
    std::string p = path;
    while (!p.empty() && p.front() == '/') p.erase(0, 1);
    return graphHost + "/" + p;
}

void GraphSocial::authorise(engine::HttpRequest& request) const {
    // In a header, so the token never stands in an address that proxies and logs keep.
    request.headers.emplace_back("Authorization", "Bearer " + token_);
}

void GraphSocial::graphRequest(const std::string& path, std::function<void(bool, std::string)> done) {
    engine::HttpClient* http = engine::services().http;
    if (!http || token_.empty()) {
        // Posted rather than called directly, so with an engine running the caller's callback does
        // not run inside its own call.
        if (done) postToMainThread([done] { done(false, ""); });
        return;
    }
    engine::HttpRequest req;
    req.url = graphUrl(path);
    authorise(req);
    http->send(std::move(req), [done](const engine::HttpResponse& r) {
        // The body is handed on even when the request failed, so the flag has to be checked before
        // the text is trusted.
        if (done) done(r.ok(), r.body);
    });
}

void GraphSocial::shareLink(const std::string& url, std::function<void(bool)> done) {
    // The empty title, description and picture are left out of the post by sharePost.
    sharePost(engine::SharePost{url, "", "", ""}, std::move(done));
}

void GraphSocial::sharePost(const engine::SharePost& share, std::function<void(bool)> done) {
    engine::HttpClient* http = engine::services().http;
    if (!http || token_.empty()) {
        if (done) postToMainThread([done] { done(false); });
        return;
    }
    engine::HttpRequest req = formPost(graphUrl(sharePath), "link=" + encodeQueryValue(share.link));
    authorise(req);
    if (!share.title.empty()) req.body += "&name=" + encodeQueryValue(share.title);
    if (!share.description.empty()) req.body += "&description=" + encodeQueryValue(share.description);
    if (!share.picture.empty()) req.body += "&picture=" + encodeQueryValue(share.picture);
    http->send(std::move(req), [done](const engine::HttpResponse& r) {
        // A successful status is not enough: the post counts as shared when the answer is an
        // object with an "id".
        const auto j = nlohmann::json::parse(r.body, nullptr, false);
        if (done) done(r.ok() && j.is_object() && j.contains("id"));
    });
}

void GraphSocial::refreshAccessToken(std::function<void(bool)> done) {
    engine::HttpClient* http = engine::services().http;
    if (!http || token_.empty()) {
        if (done) postToMainThread([done] { done(false); });
        return;
    }
    // In the body, never in the address: the old token is still a credential.
    engine::HttpRequest req = formPost(tokenUrl, "grant_type=fb_exchange_token&client_id=" + encodeQueryValue(appId) +
                                                     "&fb_exchange_token=" + encodeQueryValue(token_));
    auto self = self_;
    http->send(std::move(req), [self, done](const engine::HttpResponse& r) {
        const std::string token = tokenOf(r);
        // If the service is gone the caller still hears false. A failed renewal leaves the current
        // token in place.
        const bool renewed = *self && !token.empty();
        if (renewed) (*self)->keepToken(token);
        if (done) done(renewed);
    });
}

void GraphSocial::logout() {
    // The cancelled login's callback runs here, before the token is cleared, so accessToken()
    // still returns the old one inside it.
    cancelLogin();
    token_.clear();
    if (engine::Preferences* prefs = engine::services().prefs) {
        // Removing the kept copy as well stops the next run's initialise from logging the player
        // back in.
        prefs->deleteKey(kTokenKey);
        prefs->flush();
    }
}

}  // namespace bs::platform

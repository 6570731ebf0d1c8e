// The browser's social login: the popup, its redirect through the page, the code exchange.
#include "platform/web/web_social.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace bs::platform {
namespace {

constexpr const char* kTokenKey = "socialtoken";
WebSocial* active = nullptr;

// clang-format off
EM_JS(int, bs_web_random, (unsigned char* out, int size), {
    if (!(self.crypto && crypto.getRandomValues)) return 0;
    crypto.getRandomValues(HEAPU8.subarray(out, out + size));
    return 1;
});
// The page's own address for the login's answer: login.html beside the game's page.
EM_JS(char*, bs_web_login_redirect, (), {
    var text = new URL('login.html', location.href).href.split('#')[0].split('?')[0];
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});
EM_JS(int, bs_web_login_open, (const char* url, double seconds), {
    return Module.bsLogin ? Module.bsLogin.open(UTF8ToString(url), seconds) : 0;
});
EM_JS(void, bs_web_login_close, (), { if (Module.bsLogin) Module.bsLogin.close(); });
// What the page can see of the login: logged in, or not (for the page's checks).
EM_JS(void, bs_web_login_report, (int ok), { if (Module.bsPage && Module.bsPage.login) Module.bsPage.login(ok); });
// clang-format on

// Answers in a later frame, as the desktop's login does.
void post(std::function<void()> work) {
    if (engine::Engine::exists())
        engine::Engine::current().mainThread.post(std::move(work));
    else
        work();
}

std::string takeString(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

std::string base64url(const std::uint8_t* data, std::size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t n = (std::uint32_t(data[i]) << 16) | (i + 1 < size ? std::uint32_t(data[i + 1]) << 8 : 0) |
                                (i + 2 < size ? std::uint32_t(data[i + 2]) : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        if (i + 1 < size) out += kAlphabet[(n >> 6) & 63];
        if (i + 2 < size) out += kAlphabet[n & 63];
    }
    return out;
}

std::string randomText(std::size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    if (!bs_web_random(raw.data(), static_cast<int>(raw.size()))) return {};
    return base64url(raw.data(), raw.size());
}

std::array<std::uint8_t, 32> sha256(const std::string& text) {
    static constexpr std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98,
        0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786,
        0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8,
        0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13,
        0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819,
        0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
        0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<std::uint8_t> m(text.begin(), text.end());
    const std::uint64_t bits = static_cast<std::uint64_t>(m.size()) * 8;
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<std::uint8_t>(bits >> (i * 8)));
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (std::size_t block = 0; block < m.size(); block += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = (std::uint32_t(m[block + 4 * i]) << 24) | (std::uint32_t(m[block + 4 * i + 1]) << 16) |
                   (std::uint32_t(m[block + 4 * i + 2]) << 8) | std::uint32_t(m[block + 4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }
    std::array<std::uint8_t, 32> out{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
    return out;
}

std::string encode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string valueOf(const std::string& query, const std::string& key) {
    std::size_t at = 0;
    while (at <= query.size()) {
        const auto amp = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, amp - at);
        const auto eq = pair.find('=');
        if (pair.substr(0, eq) == key) return eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
        at = amp + 1;
    }
    return {};
}

std::string trimSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

// One login under way: what its answer must match.
struct WebSocial::Pending {
    std::function<void(bool, std::string, std::string)> done;
    std::string state, verifier, redirectUri;
    engine::IoGate::Ticket inFlight;
    bool answered = false;

    void answer(bool ok, std::string id, std::string error) {
        if (answered) return;
        answered = true;
        inFlight.end();
        if (!error.empty()) engine::DebugLog::write("social: the login failed: " + error);
        bs_web_login_report(ok ? 1 : 0);
        if (done) done(ok, std::move(id), std::move(error));
    }
};

WebSocial::WebSocial() : self_(std::make_shared<WebSocial*>(this)) { active = this; }

WebSocial::~WebSocial() {
    *self_ = nullptr;
    if (active == this) active = nullptr;
}

void WebSocial::initialise(std::function<void(bool)> done) {
    if (!initialised_) {
        initialised_ = true;
        using engine::Settings;
        appId_ = Settings::get("social.app_id", "brightstake");
        loginUrl_ = Settings::get("social.login_url", "https://www.facebook.com/v19.0/dialog/oauth");
        tokenUrl_ = Settings::get("social.token_url", "https://graph.facebook.com/v19.0/oauth/access_token");
        graphHost_ = trimSlashes(Settings::get("social.graph", "https://graph.facebook.com"));
        sharePath_ = Settings::get("social.share_path", "/me/feed");
        loginSeconds_ = static_cast<double>(Settings::getInt("social.login_seconds", 180));
        if (const engine::Preferences* prefs = engine::services().prefs) token_ = prefs->getString(kTokenKey, "");
    }
    if (done) post([done] { done(true); });
}

std::string WebSocial::challengeOf(const std::string& verifier) {
    const auto digest = sha256(verifier);
    return base64url(digest.data(), digest.size());
}

void WebSocial::login(const std::vector<std::string>& permissions, std::function<void(bool, std::string, std::string)> done) {
    if (pending_) pending_->answer(false, "", "");
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    pending->state = randomText(24);
    pending->verifier = randomText(48);
    pending->redirectUri = takeString(bs_web_login_redirect());
    pending_ = pending;
    if (pending->state.empty() || pending->verifier.empty()) {
        pending->answer(false, "", "no random numbers for the login");
        return;
    }
    std::string scope;
    for (const auto& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    const std::string url = loginUrl_ + (loginUrl_.find('?') == std::string::npos ? "?" : "&") + "client_id=" + encode(appId_) +
                            "&redirect_uri=" + encode(pending->redirectUri) + "&state=" + encode(pending->state) +
                            "&response_type=code&scope=" + encode(scope) + "&code_challenge=" +
                            encode(challengeOf(pending->verifier)) + "&code_challenge_method=S256";
    // The window's answer counts as I/O in flight, so a simulated clock waits for it.
    if (engine::Engine::exists()) pending->inFlight = engine::Engine::current().delivery().ticket();
    engine::DebugLog::write("social: opening the login window");
    if (!bs_web_login_open(url.c_str(), loginSeconds_)) finish("error=popup_blocked");
}

void WebSocial::redirected(const std::string& query) {
    if (!active) return;
    // Handled in a frame, as the desktop's listener hands its answer over.
    auto self = active->self_;
    if (engine::Engine::exists())
        engine::Engine::current().mainThread.post([self, query] {
            if (*self) (*self)->finish(query);
        });
    else
        active->finish(query);
}

void WebSocial::finish(std::string query) {
    auto pending = pending_;
    if (!pending || pending->answered) return;
    bs_web_login_close();
    const std::string error = valueOf(query, "error");
    if (!error.empty()) {
        if (error == "access_denied" || error == "closed" || valueOf(query, "error_reason") == "user_denied")
            pending->answer(false, "", "");
        else if (error == "popup_blocked")
            pending->answer(false, "", "the browser did not open the login window (allow pop-ups for this page)");
        else if (error == "timeout")
            pending->answer(false, "", "the login was not finished in its window");
        else
            pending->answer(false, "", valueOf(query, "error_description").empty() ? error : valueOf(query, "error_description"));
        return;
    }
    // An answer that does not carry this login's state was not asked for by it.
    if (valueOf(query, "state") != pending->state) {
        pending->answer(false, "", "the login's answer does not belong to this login");
        return;
    }
    const std::string code = valueOf(query, "code");
    if (code.empty()) {
        pending->answer(false, "", "the login's answer carries no code");
        return;
    }
    exchangeCode(pending, code);
}

void WebSocial::exchangeCode(const std::shared_ptr<Pending>& pending, const std::string& code) {
    engine::HttpClient* http = engine::services().http;
    if (!http) {
        pending->answer(false, "", "no HTTP client");
        return;
    }
    engine::HttpRequest req;
    req.url = tokenUrl_ + (tokenUrl_.find('?') == std::string::npos ? "?" : "&") + "client_id=" + encode(appId_) +
              "&redirect_uri=" + encode(pending->redirectUri) + "&code_verifier=" + encode(pending->verifier) +
              "&code=" + encode(code);
    auto self = self_;
    http->send(std::move(req), [self, pending](const engine::HttpResponse& r) {
        if (!*self) return;
        std::string token;
        const auto j = nlohmann::json::parse(r.body, nullptr, false);
        if (j.is_object() && j.contains("access_token") && j["access_token"].is_string()) token = j["access_token"].get<std::string>();
        if (!r.ok() || token.empty()) {
            pending->answer(false, "", "the login code was not accepted (" +
                                           (r.error.empty() ? "status " + std::to_string(r.status) : r.error) + ")");
            return;
        }
        (*self)->token_ = token;
        (*self)->fetchUserId(pending);
    });
}

void WebSocial::fetchUserId(const std::shared_ptr<Pending>& pending) {
    if (engine::Preferences* prefs = engine::services().prefs) {
        prefs->setString(kTokenKey, token_);
        prefs->flush();
    }
    graphRequest("me?fields=id", [pending](bool ok, std::string raw) {
        std::string id;
        const auto j = nlohmann::json::parse(raw, nullptr, false);
        if (j.is_object() && j.contains("id")) id = j["id"].is_string() ? j["id"].get<std::string>() : j["id"].dump();
        if (!ok || id.empty()) {
            pending->answer(false, "", "the social network did not say who logged in");
            return;
        }
        engine::DebugLog::write("social: logged in");
        pending->answer(true, id, "");
    });
}

std::string WebSocial::graphUrl(const std::string& path) const {
    std::string p = path;
    while (!p.empty() && p.front() == '/') p.erase(0, 1);
    return graphHost_ + "/" + p;
}

void WebSocial::graphRequest(const std::string& path, std::function<void(bool, std::string)> done) {
    engine::HttpClient* http = engine::services().http;
    if (!http || token_.empty()) {
        if (done) post([done] { done(false, ""); });
        return;
    }
    engine::HttpRequest req;
    req.url = graphUrl(path);
    // In a header, so the token never stands in an address that proxies and logs keep.
    req.headers.emplace_back("Authorization", "Bearer " + token_);
    http->send(std::move(req), [done](const engine::HttpResponse& r) {
        if (done) done(r.ok(), r.body);
    });
}

void WebSocial::shareLink(const std::string& url, std::function<void(bool)> done) {
    engine::HttpClient* http = engine::services().http;
    if (!http || token_.empty()) {
        if (done) post([done] { done(false); });
        return;
    }
    engine::HttpRequest req;
    req.method = "POST";
    req.url = graphUrl(sharePath_);
    req.headers.emplace_back("Authorization", "Bearer " + token_);
    req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    req.body = "link=" + encode(url);
    http->send(std::move(req), [done](const engine::HttpResponse& r) {
        const auto j = nlohmann::json::parse(r.body, nullptr, false);
        if (done) done(r.ok() && j.is_object() && j.contains("id"));
    });
}

void WebSocial::logout() {
    if (pending_) pending_->answer(false, "", "");
    token_.clear();
    if (engine::Preferences* prefs = engine::services().prefs) {
        prefs->deleteKey(kTokenKey);
        prefs->flush();
    }
}

}  // namespace bs::platform

extern "C" EMSCRIPTEN_KEEPALIVE void bs_web_login_answer(const char* query) {
    bs::platform::WebSocial::redirected(query ? query : "");
}

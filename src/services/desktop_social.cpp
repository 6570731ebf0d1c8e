// The desktop social login: a loopback listener for the browser's redirect, the code
// exchange, and graph requests through the platform's HTTP client.
#include "services/desktop_social.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace bs {
namespace {

// The preferences key of the access token: read once by `initialise`, written after a login or a
// renewal, and deleted by `logout`.
constexpr const char* kTokenKey = "socialtoken";
// Used both to build the redirect address and to recognise the browser's request, so the two
// cannot drift apart.
constexpr const char* kCallbackPath = "/callback";

// Moves work to the main thread's queue. Without an engine there is no queue, and the work runs at
// once on the calling thread.
void post(std::function<void()> work) {
    if (engine::Engine::exists())
        engine::Engine::current().mainThread.post(std::move(work));
    else
        work();
}

// Base64 with the URL alphabet and no padding. Three bytes become four characters; a last group of
// one or two bytes gives two or three. The single byte 0xFF gives v = 0xFF0000, whose top two
// groups are 63 and 48, hence "_w".
std::string base64Url(const unsigned char* data, std::size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        const unsigned v = (data[i] << 16) | (i + 1 < size ? data[i + 1] << 8 : 0) | (i + 2 < size ? data[i + 2] : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (i + 1 < size) out += kAlphabet[(v >> 6) & 63];
        if (i + 2 < size) out += kAlphabet[v & 63];
    }
    return out;
}

// Returns empty text when the random source fails; `login` checks for that and gives up rather
// than continue with a predictable value.
std::string randomText(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) return {};
    return base64Url(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// The S256 challenge: the hash of the verifier's text, not of the random bytes behind it. The
// 32-byte digest becomes 43 characters.
std::string challengeOf(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64Url(digest, sizeof digest);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "a%2Fb+c" becomes "a/b c". A percent sign without two hex digits after it
// is kept as it stands, so malformed input never reads past the end or fails.
std::string decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The token a token address answers in its JSON body; empty when there is none.
std::string accessTokenIn(const std::string& body) {
    // Parsing with exceptions off yields a discarded value for bad JSON, which is not an object,
    // so an HTML error page or an empty body simply gives no token.
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object()) return "";
    const auto token = j.find("access_token");
    return token != j.end() && token->is_string() ? token->get<std::string>() : "";
}

// Keeps the host free of trailing slashes, because `graphUrl` adds the one separator itself.
std::string trimSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// Sends a complete small answer. The length is counted in bytes, and the connection is announced
// as closing because the caller closes the socket right after. MSG_NOSIGNAL keeps a browser that
// has already hung up from raising SIGPIPE, which would by default end the process.
void reply(int client, int status, const std::string& body) {
    const std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                             "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    const std::string all = head + body;
    ::send(client, all.data(), all.size(), MSG_NOSIGNAL);
}

}  // namespace

std::string encodeQueryValue(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // The cast matters: with a signed char, a byte from 0x80 up would be negative and the
        // shift below would index outside the hex table. As it is, the two UTF-8 bytes of "é"
        // become "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// Returns the decoded value of the first matching key. A missing key, "key" and "key=" all give
// empty text, so callers cannot tell them apart. In "a=1&state=x%20y" the key "state" gives "x y".
std::string queryValue(const std::string& query, const std::string& key) {
    std::size_t at = 0;
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        // The pair is split before decoding, so an encoded "&" or "=" inside a value does not cut
        // it short.
        if (decode(pair.substr(0, eq)) == key) return eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1));
        // For the last pair this steps to one past the size, which ends the loop.
        at = end + 1;
    }
    return {};
}

// One login in progress: the values the answer must match, and the listener's socket.
struct DesktopSocial::Pending {
    // Sent with the login address and compared with the answer, which ties the browser's redirect
    // to this attempt.
    std::string state;
    // Kept here until the code is exchanged; the login address carries only its hash.
    std::string verifier;
    std::string redirectUri;
    std::function<void(bool, std::string, std::string)> done;
    // Set by the owner's thread and polled by the listener's, hence atomic.
    std::atomic<bool> stop{false};
    bool answered = false;
    int fd = -1;

    // The first answer wins and later ones are ignored, so `done` runs at most once per login.
    // False with an empty error means the player cancelled.
    void answer(bool ok, std::string id, std::string error) {
        if (answered) return;
        answered = true;
        if (done) done(ok, std::move(id), std::move(error));
    }
};

// `self_` is a shared cell holding this object's address. Callbacks copy the cell instead of
// `this` and test it before use, because they can run after the object is gone.
DesktopSocial::DesktopSocial() : self_(std::make_shared<DesktopSocial*>(this)) {
    using engine::Settings;
    appId = Settings::get("social.app_id", "brightstake");
    loginUrl = Settings::get("social.login_url", "https://www.facebook.com/v19.0/dialog/oauth");
    tokenUrl = Settings::get("social.token_url", "https://graph.facebook.com/v19.0/oauth/access_token");
    graphHost = trimSlashes(Settings::get("social.graph", "https://graph.facebook.com"));
    sharePath = Settings::get("social.share_path", "/me/feed");
    redirectPort = static_cast<int>(Settings::getInt("social.redirect_port", 0));
    loginSeconds = static_cast<double>(Settings::getInt("social.login_seconds", 180));
}

// The cell is cleared before the join, so an answer the listener posts while stopping finds null
// on the main thread and does nothing.
DesktopSocial::~DesktopSocial() {
    *self_ = nullptr;
    stopListener();
}

// Blocks until the listener thread has ended. An idle listener notices the flag within about 100
// ms, its poll interval; one that is reading from a connected client can take longer.
void DesktopSocial::stopListener() {
    if (pending_) pending_->stop = true;
    if (listener_.joinable()) listener_.join();
}

// The saved token is loaded on the first call only. `done` always reports true, even when no token
// was saved, and is posted rather than called directly.
void DesktopSocial::initialise(std::function<void(bool)> done) {
    if (!initialised_) {
        initialised_ = true;
        if (const engine::Preferences* prefs = engine::services().prefs) token_ = prefs->getString(kTokenKey, "");
    }
    if (done) post([done] { done(true); });
}

// Leading slashes are dropped so that "/me/feed" and "me/feed" give the same address with a single
// separator.
std::string DesktopSocial::graphUrl(const std::string& path) const {
    std::string p = path;
    while (!p.empty() && p.front() == '/') p.erase(0, 1);
    return graphHost + "/" + p;
}

void DesktopSocial::authorise(engine::HttpRequest& request) const {
    // In a header, so the token never stands in an address that proxies and logs keep.
    request.headers.emplace_back("Authorization", "Bearer " + token_);
}

// Starts a listener, sends the player to the login page and returns; `done` is called later, or
// before returning if the set-up fails. A login still in progress is stopped first, because
// `listener_` must not be joinable when a new thread is assigned to it: that would terminate the
// process.
void DesktopSocial::login(const std::vector<std::string>& permissions,
                          std::function<void(bool, std::string, std::string)> done) {
    stopListener();
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    // 24 random bytes give 32 characters and 48 give 64, which is within the 43 to 128 that the
    // code-challenge standard (RFC 7636) allows for a verifier.
    pending->state = randomText(24);
    pending->verifier = randomText(48);
    pending_ = pending;
    if (pending->state.empty() || pending->verifier.empty()) {
        pending->answer(false, "", "no random numbers for the login");
        return;
    }

    // The socket is bound to loopback, so other machines cannot reach it. With port 0 the system
    // picks a free port, and getsockname reads the chosen one back into `addr`.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(redirectPort));
    socklen_t len = sizeof addr;
    // The order counts: each call needs the one before it to have succeeded, and the first failure
    // skips the rest.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) ::close(fd);
        pending->answer(false, "", "cannot listen for the login's answer on 127.0.0.1");
        return;
    }
    pending->fd = fd;
    // Built from the port actually bound, so it has to come after getsockname. The same text is
    // sent again when the code is exchanged.
    pending->redirectUri = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + kCallbackPath;

    std::string scope;
    // Permissions are joined with commas, for example "email,public_profile", and encoded as one
    // value below.
    for (const auto& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    const std::string url = loginUrl + (loginUrl.find('?') == std::string::npos ? "?" : "&") +
                            "client_id=" + encodeQueryValue(appId) +
                            "&redirect_uri=" + encodeQueryValue(pending->redirectUri) +
                            "&state=" + encodeQueryValue(pending->state) + "&response_type=code" +
                            "&scope=" + encodeQueryValue(scope) +
                            "&code_challenge=" + encodeQueryValue(challengeOf(pending->verifier)) +
                            "&code_challenge_method=S256";

    // The browser's answer counts as outstanding I/O, so a simulated clock waits for it.
    const bool gated = engine::Engine::exists();
    // Counted before the thread starts and balanced at the thread's end, so there is no gap in
    // which the login looks finished.
    if (gated) engine::Engine::current().io.begin();
    auto self = self_;
    const double seconds = loginSeconds;
    // The thread holds its own reference to `pending`, so the login's values outlive a newer login
    // that replaces `pending_`. The settings it needs are copied in, and it does not touch the
    // object itself.
    listener_ = std::thread([pending, self, seconds, gated] {
        // The steady clock keeps the time limit independent of changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Outcomes found here are written as query strings too, so `finishLogin` handles a timeout
        // along the same path as the browser's answer. This one stands if the loop ends without a
        // callback.
        std::string query = "error=timeout";
        while (!pending->stop && std::chrono::steady_clock::now() < deadline) {
            pollfd p{pending->fd, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop look at the stop flag and the deadline
            // regularly; a longer wait would hold up `stopListener`.
            if (::poll(&p, 1, 100) <= 0) continue;
            const int client = ::accept(pending->fd, nullptr, nullptr);
            if (client < 0) continue;
            // A client that connects and sends nothing would otherwise block recv, and with it the
            // join, without limit. Each read gives up after five seconds.
            timeval tv{5, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            std::string head;
            char buffer[2048];
            // The request head may arrive in several pieces, so reading goes on to the blank line
            // that ends it. The size is tested before each read, so the head can pass 16384 by
            // less than one buffer.
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            // Takes the middle word of the request line: "GET /callback?code=abc HTTP/1.1" gives
            // the target "/callback?code=abc". A line without spaces gives an empty target and is
            // turned down below.
            const std::string line = head.substr(0, head.find("\r\n"));
            const std::size_t sp1 = line.find(' ');
            const std::size_t sp2 = line.find(' ', sp1 + 1);
            const std::string target = sp1 == std::string::npos ? "" : line.substr(sp1 + 1, sp2 - sp1 - 1);
            const std::size_t q = target.find('?');
            // Browsers also ask for things such as a favicon. Those requests get a 404 and the
            // wait goes on, so they do not use up the login.
            if (line.rfind("GET ", 0) != 0 || target.substr(0, q) != kCallbackPath) {
                reply(client, 404, "Not here.");
                ::close(client);
                continue;
            }
            reply(client, 200,
                  "<!doctype html><title>Brightstake</title><p>You can close this tab and return to the game.</p>");
            ::close(client);
            query = q == std::string::npos ? "" : target.substr(q + 1);
            break;
        }
        ::close(pending->fd);
        pending->fd = -1;
        // A stop overrides even an answer that has just arrived, so a login that was replaced or
        // logged out of ends as a cancel.
        if (pending->stop) query = "error=access_denied";
        post([self, pending, query] {
            if (*self) (*self)->finishLogin(pending, query);
        });
        // Ended after the post, so the result is already queued when the outstanding count drops.
        if (gated && engine::Engine::exists()) engine::Engine::current().io.end();
    });

    engine::DebugLog::write("social: opening the login page in the browser");
    // The page is opened last, when the socket is listening, so even an immediate redirect finds
    // it. An `openBrowser` hook takes precedence over the device service.
    if (openBrowser)
        openBrowser(url);
    else if (engine::DeviceServices* device = engine::services().device)
        device->openUrl(url);
}

void DesktopSocial::finishLogin(const std::shared_ptr<Pending>& pending, std::string query) {
    // The result can arrive after a newer login has begun. Comparing with `pending_` keeps this
    // call from joining the newer login's thread, which would block until that login ended.
    if (listener_.joinable() && pending == pending_) listener_.join();
    const std::string error = queryValue(query, "error");
    if (!error.empty()) {
        // Declining, or closing the browser, is a cancel; anything else is an error.
        if (error == "access_denied" || queryValue(query, "error_reason") == "user_denied")
            pending->answer(false, "", "");
        else if (error == "timeout")
            pending->answer(false, "", "the login was not finished in the browser");
        else
            pending->answer(false, "", queryValue(query, "error_description").empty()
                                           ? error
                                           : queryValue(query, "error_description"));
        return;
    }
    // An answer that does not carry our own state was not asked for by this login.
    if (queryValue(query, "state") != pending->state) {
        pending->answer(false, "", "the login's answer does not belong to this login");
        return;
    }
    // An answer that already carries a token needs no exchange and goes straight to asking whose
    // it is.
    const std::string token = queryValue(query, "access_token");
    if (!token.empty()) {
        token_ = token;
        fetchUserId(pending);
        return;
    }
    const std::string code = queryValue(query, "code");
    if (code.empty()) {
        pending->answer(true, "", "");
        return;
    }
    exchangeCode(pending, code);
}

// Trades the one-time code for an access token. The verifier sent here lets the server check it
// against the challenge from the login address, so the code alone is not enough.
void DesktopSocial::exchangeCode(const std::shared_ptr<Pending>& pending, const std::string& code) {
    engine::HttpClient* http = engine::services().http;
    if (!http) {
        pending->answer(false, "", "no HTTP client");
        return;
    }
    engine::HttpRequest req;
    req.url = tokenUrl + (tokenUrl.find('?') == std::string::npos ? "?" : "&") +
              "client_id=" + encodeQueryValue(appId) + "&redirect_uri=" + encodeQueryValue(pending->redirectUri) +
              "&code_verifier=" + encodeQueryValue(pending->verifier) + "&code=" + encodeQueryValue(code);
    auto self = self_;
    http->send(std::move(req), [self, pending](const engine::HttpResponse& r) {
        // The object may have been destroyed while the request was under way; nothing of it may be
        // touched then.
        if (!*self) return;
        const std::string token = accessTokenIn(r.body);
        if (!r.ok() || token.empty()) {
            pending->answer(false, "", "the login code was not accepted (" +
                                           (r.error.empty() ? "status " + std::to_string(r.status) : r.error) + ")");
            return;
        }
        (*self)->token_ = token;
        (*self)->fetchUserId(pending);
    });
}

// `token_` must be set before this call, since the request for the id is signed with it. The token
// is saved first, so it stays stored whatever that request brings.
void DesktopSocial::fetchUserId(const std::shared_ptr<Pending>& pending) {
    if (engine::Preferences* prefs = engine::services().prefs) {
        prefs->setString(kTokenKey, token_);
        prefs->flush();
    }
    graphRequest("me?fields=id", [pending](bool ok, std::string raw) {
        std::string id;
        // The id may come as text or as a number; 42 is turned into "42". A body that does not
        // parse throws, leaves the id empty and is reported as a failure below.
        try {
            const auto j = nlohmann::json::parse(raw);
            if (j.is_object() && j.contains("id"))
                id = j["id"].is_string() ? j["id"].get<std::string>() : j["id"].dump();
        } catch (const std::exception&) {
        }
        if (!ok || id.empty()) {
            pending->answer(false, "", "the social network did not say who logged in");
            return;
        }
        pending->answer(true, id, "");
    });
}

// Without a client or a token nothing is sent and failure is posted with an empty body. Otherwise
// `done` gets the body even for a failed status, so a caller must look at the flag before trusting
// its content.
void DesktopSocial::graphRequest(const std::string& path, std::function<void(bool, std::string)> done) {
    engine::HttpClient* http = engine::services().http;
    if (!http || token_.empty()) {
        if (done) post([done] { done(false, ""); });
        return;
    }
    engine::HttpRequest req;
    req.url = graphUrl(path);
    authorise(req);
    http->send(std::move(req), [done](const engine::HttpResponse& r) {
        if (done) done(r.ok(), r.body);
    });
}

namespace {

engine::HttpRequest formPost(std::string url, std::string body) {
    engine::HttpRequest req;
    req.method = "POST";
    req.url = std::move(url);
    req.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    req.body = std::move(body);
    return req;
}

}  // namespace

void DesktopSocial::shareLink(const std::string& url, std::function<void(bool)> done) {
    sharePost(engine::SharePost{url, "", "", ""}, std::move(done));
}

void DesktopSocial::sharePost(const engine::SharePost& share, std::function<void(bool)> done) {
    engine::HttpClient* http = engine::services().http;
    if (!http || token_.empty()) {
        if (done) post([done] { done(false); });
        return;
    }
    // The link opens the body, so each optional field below can start with "&". Empty fields are
    // left out instead of being sent as blank values.
    engine::HttpRequest req = formPost(graphUrl(sharePath), "link=" + encodeQueryValue(share.link));
    authorise(req);
    if (!share.title.empty()) req.body += "&name=" + encodeQueryValue(share.title);
    if (!share.description.empty()) req.body += "&description=" + encodeQueryValue(share.description);
    if (!share.picture.empty()) req.body += "&picture=" + encodeQueryValue(share.picture);
    http->send(std::move(req), [done](const engine::HttpResponse& r) {
        // A good status is not enough: the post counts as made when the reply is an object that
        // names its id. A body that does not parse leaves this false.
        bool posted = false;
        try {
            const auto j = nlohmann::json::parse(r.body);
            posted = r.ok() && j.is_object() && j.contains("id");
        } catch (const std::exception&) {
        }
        if (done) done(posted);
    });
}

// Exchanges the current token for a new one. The old token is replaced, in memory and in the
// preferences, only once a new one has been read, so a failed renewal leaves it in use.
void DesktopSocial::refreshAccessToken(std::function<void(bool)> done) {
    engine::HttpClient* http = engine::services().http;
    if (!http || token_.empty()) {
        if (done) post([done] { done(false); });
        return;
    }
    // In the body, never in the address: the old token is still a credential.
    engine::HttpRequest req = formPost(tokenUrl, "grant_type=fb_exchange_token&client_id=" + encodeQueryValue(appId) +
                                                     "&fb_exchange_token=" + encodeQueryValue(token_));
    auto self = self_;
    http->send(std::move(req), [self, done](const engine::HttpResponse& r) {
        const std::string token = accessTokenIn(r.body);
        // The cell is tested first because the object may be gone by now. In that case nothing is
        // stored, but `done` still hears false.
        const bool renewed = *self && r.ok() && !token.empty();
        if (renewed) {
            (*self)->token_ = token;
            if (engine::Preferences* prefs = engine::services().prefs) {
                prefs->setString(kTokenKey, token);
                prefs->flush();
            }
        }
        if (done) done(renewed);
    });
}

// A login in progress is stopped and will end as a cancel. The token is removed from memory and
// from the preferences, so the next run's `initialise` does not bring it back.
void DesktopSocial::logout() {
    stopListener();
    token_.clear();
    if (engine::Preferences* prefs = engine::services().prefs) {
        prefs->deleteKey(kTokenKey);
        prefs->flush();
    }
}

}  // namespace bs

// The browser's social login: the popup and its redirect through the page.
#include "platform/web/web_social.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/log.h"

namespace bs::platform {
namespace {

// The service that receives the page's login answer. The exported C function at the end has no
// object to call, so it goes through this pointer; the service made last is the one answered.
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
// A page without the login helper also gives 0, which login() reports in the same way as a blocked
// popup.
EM_JS(int, bs_web_login_open, (const char* url, double seconds), {
    return Module.bsLogin ? Module.bsLogin.open(UTF8ToString(url), seconds) : 0;
});
EM_JS(void, bs_web_login_close, (), { if (Module.bsLogin) Module.bsLogin.close(); });
// What the page can see of the login: logged in, or not (for the page's checks).
EM_JS(void, bs_web_login_report, (int ok), { if (Module.bsPage && Module.bsPage.login) Module.bsPage.login(ok); });
// clang-format on

std::string takeString(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

// SHA-256: the text is padded to whole 64-byte blocks, each block is mixed into the eight words of
// h, and those are written out as 32 bytes.
std::array<std::uint8_t, 32> sha256Of(const std::string& text) {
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
    // Taken before the padding is added, because the closing length field must describe the text
    // alone.
    const std::uint64_t bits = static_cast<std::uint64_t>(m.size()) * 8;
    // One marker byte, zeros up to 56 modulo 64, then the eight length bytes. A 3-byte text gets
    // 52 zeros and fills one block of 64; a 56-byte text no longer fits and takes two, 128 bytes.
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<std::uint8_t>(bits >> (i * 8)));
    // n must lie between 1 and 31, since a shift by 32 is undefined; the calls below use 2 to 25.
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (std::size_t block = 0; block < m.size(); block += 64) {
        std::uint32_t w[64];
        // Words are read with the highest byte first, whatever the machine's own byte order.
        for (int i = 0; i < 16; ++i)
            w[i] = (std::uint32_t(m[block + 4 * i]) << 24) | (std::uint32_t(m[block + 4 * i + 1]) << 16) |
                   (std::uint32_t(m[block + 4 * i + 2]) << 8) | std::uint32_t(m[block + 4 * i + 3]);
        // Stretches the 16 words to 64. These sums are meant to wrap at 32 bits, which unsigned
        // arithmetic guarantees.
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The order of these moves matters: each variable takes its neighbour's old value
            // before that neighbour is overwritten, and e needs d before d changes.
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Added to the earlier state, not assigned, so each block's result depends on all the
        // blocks before it.
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }
    std::array<std::uint8_t, 32> out{};
    // Highest byte first again: the shifts are 24, 16, 8 and 0, and word 1 fills out[4] to out[7].
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
    return out;
}

}  // namespace

// One login under way, counted as I/O in flight until it is answered.
struct WebSocial::Pending : Login {
    engine::IoGate::Ticket inFlight;

    void settled(bool ok, const std::string& error) override {
        // The ticket may never have been issued, as when login() ran without an engine.
        inFlight.end();
        if (!error.empty()) engine::DebugLog::write("social: the login failed: " + error);
        bs_web_login_report(ok ? 1 : 0);
    }
};

WebSocial::WebSocial() { active = this; }

// Clearing the shared pointer makes answers that are posted but not yet run find null and do
// nothing. active is reset only if it is still this object, because a newer service may have
// replaced it.
WebSocial::~WebSocial() {
    *self_ = nullptr;
    if (active == this) active = nullptr;
}

void WebSocial::initialise(std::function<void(bool)> done) {
    // The page's own settings (its query) are set after the service is made.
    if (!settingsRead_) {
        // Later calls skip the reading, so settings changed after the first initialise() are not
        // picked up here.
        settingsRead_ = true;
        readSettings();
    }
    GraphSocial::initialise(std::move(done));
}

// Returns false and leaves out untouched when the browser offers no random source.
bool WebSocial::randomBytes(std::uint8_t* out, std::size_t size) {
    return bs_web_random(out, static_cast<int>(size)) != 0;
}

std::vector<std::uint8_t> WebSocial::sha256(const std::string& text) const {
    const auto digest = sha256Of(text);
    return {digest.begin(), digest.end()};
}

// An empty string and no value mean different things: "closed" is a known outcome with nothing to
// tell the player, while nullopt marks a word that is not handled here.
std::optional<std::string> WebSocial::loginError(const std::string& error) const {
    if (error == "closed") return std::string();
    if (error == "popup_blocked") return std::string("the browser did not open the login window (allow pop-ups for this page)");
    if (error == "timeout") return std::string("the login was not finished in its window");
    return std::nullopt;
}

void WebSocial::login(const std::vector<std::string>& permissions, std::function<void(bool, std::string, std::string)> done) {
    // An earlier login is cancelled while login_ still refers to it; the new one replaces it
    // below.
    cancelLogin();
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    pending->redirectUri = takeString(bs_web_login_redirect());
    // Stored before the window opens, because finish() works on login_ and may run before this
    // function returns.
    login_ = pending;
    if (!prepare(*pending)) return;
    const std::string url = loginPage(*pending, permissions);
    // The window's answer counts as I/O in flight, so a simulated clock waits for it.
    if (engine::Engine::exists()) pending->inFlight = engine::Engine::current().delivery().ticket();
    engine::DebugLog::write("social: opening the login window");
    // A window that did not open takes the same path as an answer from the page, and loginError()
    // has the message for this word.
    if (!bs_web_login_open(url.c_str(), loginSeconds)) finish("error=popup_blocked");
}

void WebSocial::redirected(const std::string& query) {
    if (!active) return;
    // Handled in a frame, as the desktop's listener hands its answer over.
    auto self = active->self_;
    // Captures the shared holder, not the service itself, so a service destroyed before the frame
    // runs is noticed by the null check.
    postToMainThread([self, query] {
        if (*self) static_cast<WebSocial*>(*self)->finish(query);
    });
}

void WebSocial::finish(const std::string& query) {
    // A copy of the shared pointer keeps the login alive to the end of this function even if
    // login_ is replaced meanwhile.
    auto pending = login_;
    // An answer with no login under way, or a second one for the same login, is dropped.
    if (!pending || pending->answered) return;
    bs_web_login_close();
    finishLogin(pending, query);
}

}  // namespace bs::platform

// The page's JavaScript calls this by name; KEEPALIVE stops the linker from removing a function
// that no C++ here calls. The query is copied into a string, so the caller's buffer is not needed
// after the return.
extern "C" EMSCRIPTEN_KEEPALIVE void bs_web_login_answer(const char* query) {
    bs::platform::WebSocial::redirected(query ? query : "");
}

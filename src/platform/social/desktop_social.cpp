// The desktop social login: a loopback listener for the browser's redirect.
#include "platform/social/desktop_social.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace bs::platform {
namespace {

// Runs a login through the system browser: login() binds a loopback socket, builds the page's
// address around the port it got, starts a thread that waits for the redirect and then opens the
// page. The thread passes the redirect's query through postToMainThread to listened(), which joins
// the thread and lets finishLogin() settle the login. The thread holds the shared Pending and the
// shared self_ slot, and a stop flag ends its wait early. One thread member serves successive
// logins, so the previous listener is stopped before another starts.
constexpr const char* kCallbackPath = "/callback";

void reply(int client, int status, const std::string& body) {
    const std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                             "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    // Head and body go out in one send. MSG_NOSIGNAL turns a browser that has already hung up into
    // an error return instead of a SIGPIPE that would end the process.
    const std::string all = head + body;
    ::send(client, all.data(), all.size(), MSG_NOSIGNAL);
}

}  // namespace

// One login in progress, with the listener's socket.
struct DesktopSocial::Pending : Login {
    // Atomic because stopListener() sets it while the listener thread polls it.
    std::atomic<bool> stop{false};
    int fd = -1;
};

DesktopSocial::DesktopSocial() {
    redirectPort = static_cast<int>(engine::Settings::getInt("social.redirect_port", 0));
}

DesktopSocial::~DesktopSocial() {
    *self_ = nullptr;
    // Destroying a std::thread that is still joinable terminates the program, so the join has to
    // happen here.
    stopListener();
}

void DesktopSocial::stopListener() {
    // The thread sees the flag between polls, at most about 100 ms later, but a client that is
    // being read can hold up the join for longer.
    if (auto pending = std::dynamic_pointer_cast<Pending>(login_)) pending->stop = true;
    if (listener_.joinable()) listener_.join();
}

bool DesktopSocial::randomBytes(std::uint8_t* out, std::size_t size) {
    return RAND_bytes(out, static_cast<int>(size)) == 1;
}

std::vector<std::uint8_t> DesktopSocial::sha256(const std::string& text) const {
    // These are the 32 raw bytes, not hex text; base64Url turns them into a 43-character
    // challenge.
    std::vector<std::uint8_t> digest(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return digest;
}

std::optional<std::string> DesktopSocial::loginError(const std::string& error) const {
    // The listener thread makes up this code itself when its deadline passes. Other codes get no
    // text here, so finishLogin uses the network's description.
    if (error == "timeout") return std::string("the login was not finished in the browser");
    return std::nullopt;
}

void DesktopSocial::login(const std::vector<std::string>& permissions,
                          std::function<void(bool, std::string, std::string)> done) {
    // Runs while login_ still names the previous login, whose flag it must set. Assigning to
    // listener_ while it is joinable would terminate the program.
    stopListener();
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    login_ = pending;
    // prepare has already told the caller about the failure, so nothing more is answered here.
    if (!prepare(*pending)) return;

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(redirectPort));
    socklen_t len = sizeof addr;
    // getsockname overwrites addr with the port really bound, which matters when redirectPort is 0
    // and the system picks one.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) ::close(fd);
        pending->answer(false, "", "cannot listen for the login's answer on 127.0.0.1");
        return;
    }
    pending->fd = fd;
    // Set before loginPage, which puts it in the address; the code exchange later sends the same
    // text again.
    pending->redirectUri = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + kCallbackPath;

    const std::string url = loginPage(*pending, permissions);

    // The browser's answer counts as outstanding I/O, so a simulated clock waits for it.
    const bool gated = engine::Engine::exists();
    // gated is remembered so that the thread calls end() only if begin() was called here.
    if (gated) engine::Engine::current().io.begin();
    auto self = self_;
    const double seconds = loginSeconds;
    listener_ = std::thread([pending, self, seconds, gated] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::string query = "error=timeout";
        while (!pending->stop && std::chrono::steady_clock::now() < deadline) {
            pollfd p{pending->fd, POLLIN, 0};
            // Zero is a timeout and a negative value an error; both go back to check the stop flag
            // and the deadline.
            if (::poll(&p, 1, 100) <= 0) continue;
            const int client = ::accept(pending->fd, nullptr, nullptr);
            if (client < 0) continue;
            timeval tv{5, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            std::string head;
            char buffer[2048];
            // Stops at the blank line that ends the headers, or once 16384 bytes are held; recv's
            // five-second limit also ends it for a silent client.
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            // For "GET /callback?code=abc&state=xyz HTTP/1.1" the target is
            // "/callback?code=abc&state=xyz", q is 9 and the query becomes "code=abc&state=xyz".
            const std::string line = head.substr(0, head.find("\r\n"));
            const std::size_t sp1 = line.find(' ');
            const std::size_t sp2 = line.find(' ', sp1 + 1);
            const std::string target = sp1 == std::string::npos ? "" : line.substr(sp1 + 1, sp2 - sp1 - 1);
            const std::size_t q = target.find('?');
            // A browser may ask for other things, such as an icon; these get a 404 and the wait
            // goes on.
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
        // A stop wins even over a redirect that has arrived, and finishLogin treats this code as a
        // cancel.
        if (pending->stop) query = "error=access_denied";
        postToMainThread([self, pending, query] {
            if (*self) static_cast<DesktopSocial*>(*self)->listened(pending, query);
        });
        // Comes after the post, so the I/O count drops only once the answer has been handed over.
        if (gated && engine::Engine::exists()) engine::Engine::current().io.end();
    });

    // The socket is already listening, so a quick redirect waits in its queue. With neither
    // openBrowser nor a device service no page opens, and the login runs into its timeout.
    engine::DebugLog::write("social: opening the login page in the browser");
    if (openBrowser)
        openBrowser(url);
    else if (engine::DeviceServices* device = engine::services().device)
        device->openUrl(url);
}

void DesktopSocial::listened(const std::shared_ptr<Pending>& pending, const std::string& query) {
    // If a newer login has replaced this one, listener_ is the newer thread, and joining it would
    // block until that login ended.
    if (listener_.joinable() && pending == login_) listener_.join();
    finishLogin(pending, query);
}

void DesktopSocial::logout() {
    stopListener();
    GraphSocial::logout();
}

}  // namespace bs::platform

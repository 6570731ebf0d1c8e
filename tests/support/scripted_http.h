// A loopback HTTP/1.1 server for tests of HTTP clients whose answers a test writes: every
// request is recorded (method, target, headers, body) and answered by the test's handler.
// One request per connection; an ephemeral port on 127.0.0.1.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bs::testfiles {

// Serves scripted replies from one background thread: it accepts a connection, parses the request,
// records it, asks the handler for a reply, sends that and closes. The constructor binds and
// listens before it starts the thread, so the port is known and clients can connect as soon as it
// returns. The test's thread and the serving thread share the handler and the recorded requests
// under one mutex, and the accessors hand out copies. Connections are served one after another, so
// a slow handler holds up the next client.
struct RecordedRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string header(const std::string& name) const {
        // The lookup is exact and names are stored in lower case, so ask for "content-type", not
        // "Content-Type". A missing header and an empty one both give "".
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct ScriptedReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class ScriptedHttpServer {
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    explicit ScriptedHttpServer(Handler handler = {}) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        // The address was bound with port 0, which lets the system pick a free port; the chosen
        // one has to be read back.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedHttpServer() {
        stop_ = true;
        // Joined before the socket is closed, so the loop never polls a closed descriptor.
        thread_.join();
        ::close(fd_);
    }
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    void setHandler(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }
    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    RecordedRequest last() const {
        std::lock_guard lock(mutex_);
        return requests_.empty() ? RecordedRequest{} : requests_.back();
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms timeout brings an idle loop back to check stop_; without it the destructor
            // would wait for another connection.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            handle(c);
            ::close(c);
        }
    }

    void handle(int c) {
        std::string data;
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            // A client that goes before the blank line is neither recorded nor answered.
            if (n <= 0) return;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        RecordedRequest r;
        const std::string head = data.substr(0, headEnd);
        std::size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        // For "GET /a HTTP/1.1" s1 is 3 and s2 is 6, so the target is the 2 characters from index
        // 4, "/a".
        const std::size_t s1 = line.find(' '), s2 = line.find(' ', s1 + 1);
        r.method = line.substr(0, s1);
        r.target = line.substr(s1 + 1, s2 - s1 - 1);
        std::size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (at < head.size()) {
            std::size_t end = head.find("\r\n", at);
            // The head was cut before its closing blank line, so the last header has no line end
            // of its own.
            if (end == std::string::npos) end = head.size();
            const std::string h = head.substr(at, end - at);
            const std::size_t colon = h.find(':');
            if (colon != std::string::npos) {
                std::string name = h.substr(0, colon);
                for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                std::string value = h.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                // A repeated header keeps its last value.
                r.headers[name] = value;
            }
            at = end + 2;
        }
        const std::size_t length = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
        // The reads for the head may already have brought part of the body; the 4 skips the blank
        // line's "\r\n\r\n".
        r.body = data.substr(headEnd + 4);
        while (r.body.size() < length) {
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            // A body cut short is still recorded and answered with what arrived.
            if (n <= 0) break;
            r.body.append(buffer, static_cast<std::size_t>(n));
        }
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(r);
            // Copied so that it runs outside the lock: a handler may then call last() or
            // setHandler() without deadlock, and last() already gives the request it is answering.
            handler = handler_;
        }
        const ScriptedReply reply = handler ? handler(r) : ScriptedReply{404, "{}", {}};
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                          std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
        out += "\r\n" + reply.body;
        ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

}  // namespace bs::testfiles

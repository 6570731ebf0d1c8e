// Real HTTP on loopback through CurlHttp, and the simulated clock waiting for replies.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/runner.h"
#include "platform/curl/curl_http.h"

using namespace bs;

namespace {

// A one-route HTTP server on an ephemeral loopback port that answers every request with
// the request line echoed back, then closes the connection.
class EchoServer {
public:
    EchoServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~EchoServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buffer[4096];
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            std::string request(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            const std::string line = request.substr(0, request.find("\r\n"));
            const int status = line.find("/missing") != std::string::npos ? 404 : 200;
            const std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                                      std::to_string(line.size()) + "\r\nConnection: close\r\n\r\n" + line;
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(CurlHttpTest, RepliesArriveOnTheMainThreadWithinTheNextSimulatedFrame) {
    EchoServer server;
    engine::Engine engine;
    engine::Runner runner(engine, engine::Runner::Mode::Simulated, 1.0);  // one second per frame
    platform::CurlHttp http;
    const auto mainThread = std::this_thread::get_id();

    std::string body;
    long status = 0;
    std::int64_t frameOfReply = -1;
    bool onMain = false;
    http.send({"POST", server.url("/echo"), "{}", {{"Content-Type", "application/json"}}, 5.0},
              [&](const engine::HttpResponse& r) {
                  body = r.body;
                  status = r.status;
                  frameOfReply = engine.clock.frameCount();
                  onMain = std::this_thread::get_id() == mainThread;
              });
    runner.step(1);
    // The frame waited for the reply instead of letting game time run past it.
    EXPECT_EQ(frameOfReply, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "POST /echo HTTP/1.1");
}

TEST(CurlHttpTest, FailuresAreReportedNotRaised) {
    EchoServer server;
    engine::Engine engine;
    engine::Runner runner(engine);
    platform::CurlHttp http;
    engine::HttpResponse missing, refused;
    http.send({"GET", server.url("/missing"), "", {}, 5.0}, [&](const engine::HttpResponse& r) { missing = r; });
    // Port 1 on loopback has no listener: the connection is refused at once.
    http.send({"GET", "http://127.0.0.1:1/", "", {}, 5.0}, [&](const engine::HttpResponse& r) { refused = r; });
    runner.step(1);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(refused.ok());
}

}  // namespace

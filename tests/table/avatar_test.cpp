// The seat's avatar: built-in pictures, bot pictures and the social-network picture fetched
// over real HTTP from a loopback server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/curl/curl_http.h"
#include "table_fixture.h"

namespace bs::test {
namespace {

// Answers every request with its request line as the body; paths holding "/missing" get 404.
class PictureServer {
public:
    PictureServer() {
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
    ~PictureServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_; }

private:
    void serve() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            ++requests_;
            char buffer[4096];
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            const std::string request(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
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
    std::atomic<int> requests_{0};
    std::thread thread_;
};

struct AvatarTest : TableTest {
    PictureServer server;
    platform::CurlHttp http;

    void SetUp() override {
        TableTest::SetUp();
        engine::services().http = &http;
        engine::Settings::set("social.graph", server.host());
    }
    void TearDown() override {
        engine::services().http = nullptr;
        TableTest::TearDown();
    }
    // Gives the seat a new look and waits for the request, its one-second pause and its reply.
    engine::Image& showAvatar(int seatIndex, std::int64_t avatarId, const std::string& fbID) {
        record(seatIndex).PlayerAvatarId = avatarId;
        record(seatIndex).fbID = fbID;
        seat(seatIndex).ResetImAGE();
        runner.advance(1.3);
        return *seat(seatIndex).image.get();
    }
};

TEST_F(AvatarTest, TheSocialPictureIsFetchedByItsIdWhichCannotLeaveItsPath) {
    open(TableMode::Offline);
    engine::Image& image = showAvatar(0, -2, "1234/../x");
    EXPECT_EQ(seat().avatarPicture, "GET /1234%2F..%2Fx/picture?type=large HTTP/1.1");
    EXPECT_EQ(image.color, engine::Color::white());

    engine::Image& failed = showAvatar(0, -2, "missing");
    EXPECT_TRUE(seat().avatarPicture.empty());
    EXPECT_EQ(failed.color.a, 0);

    const int before = server.requests();
    showAvatar(0, -2, "");
    EXPECT_EQ(server.requests(), before) << "no id, no request";
}

TEST_F(AvatarTest, BuiltInAndBotPictures) {
    open(TableMode::Multiplayer);
    engine::Image& builtIn = showAvatar(0, 3, "");
    EXPECT_EQ(builtIn.sprite, "avatars/avatar3");
    EXPECT_EQ(builtIn.color, engine::Color::white());
    EXPECT_EQ(showAvatar(0, -1, "").color.a, 0);

    seatPlayer(1, "bot-token", 100);
    record(1).name = "b@t8";
    engine::Image& bot = showAvatar(1, -1, "");
    EXPECT_EQ(bot.sprite, "bots/Olivia");
    EXPECT_EQ(bot.color, engine::Color::white());

    record(1).name = "bot";  // no number: shown as a player without a picture
    EXPECT_EQ(showAvatar(1, -1, "").color.a, 0);
}

}  // namespace
}  // namespace bs::test

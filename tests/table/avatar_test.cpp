// The seat's avatar: built-in pictures, bot pictures and the social-network picture fetched
// over real HTTP from a loopback server.
#include "platform/curl/curl_http.h"
#include "support/echo_server.h"
#include "table_fixture.h"

#include "presentation/ui_kit.h"

namespace bs::test {
namespace {

using PictureServer = testfiles::EchoServer;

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
    // No picture chosen: the game's default portrait, not an empty square.
    EXPECT_EQ(showAvatar(0, -1, "").sprite, ui::kDefaultAvatar);
    EXPECT_EQ(showAvatar(0, -1, "").color, engine::Color::white());

    seatPlayer(1, "bot-token", 100);
    record(1).name = "b@t8";
    engine::Image& bot = showAvatar(1, -1, "");
    EXPECT_EQ(bot.sprite, "bots/Olivia");
    EXPECT_EQ(bot.color, engine::Color::white());

    record(1).name = "bot";  // no number: shown as a player without a picture of their own
    EXPECT_EQ(showAvatar(1, -1, "").sprite, ui::kDefaultAvatar);
}

}  // namespace
}  // namespace bs::test

// The local social network over real HTTP: the login dialog and code exchange, the graph
// requests the game makes, pictures and the share post.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/backend_fixture.h"

namespace bs::testbackend {
namespace {

// Talks over HTTP to a social server process that is started anew for each test, so codes, tokens
// and posts from one test cannot reach another. Setup writes the config, starts the server on a
// free port and learns that port from its first output line. Each request then opens its own
// connection, which means a login is carried by the token alone. The login helper takes a code out
// of the dialog's redirect, and a test trades it for that token.
class SocialStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir_.path / "social.json") << kSocialConfig;
        social_ = std::make_unique<testprocess::ChildProcess>(
            testprocess::programPath("servers/social/brightstake-social"),
            std::vector<std::string>{"--port", "0", "--config", (dir_.path / "social.json").string()},
            (dir_.path / "social.log").string());
        const std::string line = social_->readLine();
        // The line is empty when the child ended or stayed silent, so the log is shown and the
        // number is not parsed.
        ASSERT_FALSE(line.empty()) << social_->log();
        port_ = static_cast<unsigned short>(std::stoi(line));
    }

    Reply get(const std::string& target, const Headers& headers = {}) {
        return testhttp::Connection(port_).send(http::verb::get, target, {}, headers);
    }

    std::string loginCode(const std::string& extra = "") {
        const Reply dialog = get("/dialog/oauth?client_id=1&redirect_uri=http%3A%2F%2F127.0.0.1%3A5151%2Fdone&state=s%201" +
                                 extra + "&scope=public_profile,email,user_friends");
        EXPECT_EQ(dialog.status, 302u) << dialog.body;
        EXPECT_EQ(dialog.location.rfind("http://127.0.0.1:5151/done?code=", 0), 0u) << dialog.location;
        // The redirect address comes back decoded, but the state must return in its encoded form.
        EXPECT_NE(dialog.location.find("&state=s%201"), std::string::npos) << dialog.location;
        // Skips the five characters of "code=" and takes the text up to the next '&', which exists
        // because the state follows.
        const auto at = dialog.location.find("code=") + 5;
        return dialog.location.substr(at, dialog.location.find('&', at) - at);
    }

    // Declared before the process so that it is destroyed after it: members go in reverse order,
    // and the child has stopped when its folder is removed.
    testfiles::TempDir dir_{"bs-social"};
    std::unique_ptr<testprocess::ChildProcess> social_;
    unsigned short port_ = 0;
};

TEST_F(SocialStandIn, LoginDialogApprovesTheTestUserAndItsCodeBuysOneToken) {
    const std::string code = loginCode();
    const Reply exchange = get("/v18.0/oauth/access_token?client_id=1&redirect_uri=x&code=" + code);
    ASSERT_EQ(exchange.status, 200u) << exchange.body;
    const std::string token = exchange.json()["access_token"].get<std::string>();
    EXPECT_EQ(exchange.json()["user_id"], "1001");
    // The same code a second time is refused.
    EXPECT_EQ(get("/oauth/access_token?code=" + code).status, 400u);

    // The token is accepted as a Bearer header, as a query parameter and under the OAuth scheme.
    // The reply holds just the requested fields.
    const Json me = get("/me?fields=id,name", {{"Authorization", "Bearer " + token}}).json();
    EXPECT_EQ(me, Json::parse(R"({"id":"1001","name":"Ann Lee"})"));
    EXPECT_EQ(get("/me?fields=id,name&access_token=" + token).json()["id"], "1001");
    EXPECT_EQ(get("/me?fields=id,name,email", {{"Authorization", "OAuth " + token}}).json()["email"], "ann@example.com");

    // Another configured person can be chosen for a test; strangers cannot.
    const std::string boCode = loginCode("&login_as=1002");
    EXPECT_EQ(get("/oauth/access_token?code=" + boCode).json()["user_id"], "1002");
    EXPECT_EQ(get("/dialog/oauth?redirect_uri=http://127.0.0.1:1/x&login_as=4242").status, 400u);
    // The implicit form hands the token over in the redirect's fragment.
    const Reply implicit = get("/dialog/oauth?response_type=token&redirect_uri=http://localhost:7/cb&login_as=1003");
    ASSERT_EQ(implicit.status, 302u);
    const auto fragment = implicit.location.find("#access_token=");
    ASSERT_NE(fragment, std::string::npos) << implicit.location;
    // 14 is the length of "#access_token=". With no '&' after the token, the length below is still
    // large enough to take the rest.
    const auto at = fragment + 14;
    const std::string implicitToken = implicit.location.substr(at, implicit.location.find('&', at) - at);
    EXPECT_EQ(get("/me", {{"Authorization", "Bearer " + implicitToken}}).json()["name"], "Cy Ortiz");
    // The login only ever goes back to this machine.
    EXPECT_EQ(get("/dialog/oauth?redirect_uri=https://elsewhere.example/cb").status, 400u);
}

TEST_F(SocialStandIn, AnswersFriendsPicturesAndSharePosts) {
    const std::string token = get("/login?user=1001").json()["access_token"].get<std::string>();
    const Headers auth{{"Authorization", "Bearer " + token}};
    const Json friends = get("/me/friends?fields=id,name", auth).json();
    ASSERT_EQ(friends["data"].size(), 3u);
    EXPECT_EQ(friends["data"][0], Json::parse(R"({"id":"1002","name":"Bo Chan"})"));
    EXPECT_EQ(friends["data"][2]["id"], "1005");
    const std::string lonely = get("/login?user=1004").json()["access_token"].get<std::string>();
    // A person without friends still gets a data array, an empty one.
    EXPECT_EQ(get("/me/friends?fields=id,name", {{"Authorization", "Bearer " + lonely}}).json()["data"].size(), 0u);

    const Reply picture = get("/1002/picture?type=large");
    ASSERT_EQ(picture.status, 200u);
    EXPECT_EQ(picture.contentType, "image/png");
    ASSERT_GT(picture.body.size(), 24u);
    EXPECT_EQ(picture.body.substr(1, 3), "PNG");
    // A PNG stores its width big-endian in bytes 16 to 19, and the low two are enough here: 0x00
    // and 0xC8 give 200. Without the casts a signed char would read 0xC8 as -56.
    const auto width = (static_cast<unsigned char>(picture.body[18]) << 8) | static_cast<unsigned char>(picture.body[19]);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(get("/1002/picture?type=large").body, picture.body);
    EXPECT_NE(get("/1003/picture?type=large").body, picture.body);

    Headers form = auth;
    // Set explicitly, because the client labels a body as JSON when no content type is given.
    form["Content-Type"] = "application/x-www-form-urlencoded";
    const Reply shared = testhttp::Connection(port_).send(
        http::verb::post, "/me/feed", "link=https%3A%2F%2Fstore.example%2Fgame&name=Check+it+out%21&description=Good+game%21",
        form);
    ASSERT_EQ(shared.status, 200u) << shared.body;
    EXPECT_EQ(shared.json()["id"], "1001_1");
    const Json feed = get("/me/feed", auth).json();
    ASSERT_EQ(feed["data"].size(), 1u);
    // Form decoding turns '+' into a space and %21 into '!'.
    EXPECT_EQ(feed["data"][0]["name"], "Check it out!");

    EXPECT_EQ(get("/me?fields=id,name", {{"Authorization", "Bearer wrong"}}).status, 401u);
    EXPECT_EQ(get("/me/friends").status, 401u);
}

}  // namespace
}  // namespace bs::testbackend

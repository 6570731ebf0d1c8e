// The social login through the platform's social interface with the desktop implementation,
// whose graph client the browser's shares: the browser login with its loopback redirect and
// PKCE code exchange, the name, the account check at the backend, cancels, foreign and empty
// answers, friends, the share post, the token's renewal and logout. The social network is a
// loopback server speaking the same small graph; the "browser" follows the login page's
// redirect like a real one.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <openssl/sha.h>

#include <thread>

#include "services/services_fixture.h"
#include "support/scripted_http.h"

#include "home/home_scene.h"
#include "platform/social/desktop_social.h"

namespace bs::servicestest {
namespace {

using testfiles::RecordedRequest;
using testfiles::ScriptedHttpServer;
using testfiles::ScriptedReply;
using platform::encodeQueryValue;
using platform::queryValue;

// Drives CoreFaceBook against two scripted servers, one playing the social network and one the
// backend, and checks the player's data, the recorded requests and the log. A login leaves
// DesktopSocial through the openBrowser hook; FakeBrowser fetches the login page on a thread, and
// answer() redirects it to the address the login supplied, then serves the token exchange and the
// graph calls. The fixture holds the state between requests: the challenge saved by the login page
// is checked in the exchange, while loginAnswer, shareWorks and renewedToken steer the replies.
// The discard callback drops page bodies but reports them as fully consumed.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// Opens addresses as a browser would: follows redirects, on its own thread.
struct FakeBrowser {
    std::vector<std::string> opened;
    std::vector<std::thread> threads;
    void open(const std::string& url) {
        opened.push_back(url);
        // The address is captured by copy because the thread can outlive the caller's string.
        threads.emplace_back([url] {
            CURL* c = curl_easy_init();
            curl_easy_setopt(c, CURLOPT_URL, url.c_str());
            // Following the redirect is what carries the code and state back to the waiting login;
            // without it the transfer would end at the 302 reply.
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
            curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
            curl_easy_perform(c);
            curl_easy_cleanup(c);
        });
    }
    ~FakeBrowser() {
        // Destroying a thread that is still joinable would terminate the program. The ten-second
        // limit on a transfer keeps this wait bounded even when nobody answers.
        for (auto& t : threads) t.join();
    }
};

// Without a question mark, find gives npos and substr returns the whole target, so a plain path
// needs no special case.
std::string target(const RecordedRequest& r) { return r.target.substr(0, r.target.find('?')); }
std::string query(const RecordedRequest& r) {
    const auto q = r.target.find('?');
    // The missing question mark must be handled here: npos + 1 wraps to 0, and the whole path
    // would come back as the query.
    return q == std::string::npos ? "" : r.target.substr(q + 1);
}

// Computes the PKCE S256 challenge independently of the client: the SHA-256 digest in URL-safe
// base64 without padding. The 32 bytes make ten full groups of three, giving 40 characters, and
// the two bytes left over give three more, so the result has 43.
std::string s256(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (std::size_t i = 0; i < sizeof digest; i += 3) {
        // Packs up to three bytes into 24 bits, with zeros for those past the end. In the last
        // round i is 30: byte 31 exists and byte 32 does not, so the third character is written
        // and the fourth is left out.
        const unsigned v = (digest[i] << 16) | (i + 1 < sizeof digest ? digest[i + 1] << 8 : 0) |
                           (i + 2 < sizeof digest ? digest[i + 2] : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (i + 1 < sizeof digest) out += kAlphabet[(v >> 6) & 63];
        if (i + 2 < sizeof digest) out += kAlphabet[v & 63];
    }
    return out;
}

struct SocialTest : ServicesTest {
    ScriptedHttpServer network;  // the social network: login page, token exchange, graph
    ScriptedHttpServer backend;
    // Declared after the servers, so it is destroyed before them and its threads are joined while
    // both servers still exist.
    FakeBrowser browser;
    std::unique_ptr<platform::DesktopSocial> social;
    // How the login page answers: "approve", "decline", "foreign" (another login's state) or
    // "nocode" (its own state but no code).
    std::string loginAnswer = "approve";
    // Taken from the latest login page request and compared with the hashed verifier when the code
    // is exchanged.
    std::string challenge;
    bool shareWorks = true;
    // Empty until a renewal succeeds; from then on the graph accepts this token beside the first
    // one.
    std::string renewedToken;

    void SetUp() override {
        ServicesTest::SetUp();
        engine::Settings::set("social.login_url", network.host() + "/dialog/oauth");
        engine::Settings::set("social.token_url", network.host() + "/oauth/access_token");
        engine::Settings::set("social.graph", network.host());
        engine::Settings::set("social.app_id", "test-app");
        network.setHandler([this](const RecordedRequest& r) { return answer(r); });
        backend.setHandler([](const RecordedRequest& r) -> ScriptedReply {
            // A social account is unknown to this backend, so the account check gets success
            // false. Registration hands out player 88, and other requests, such as the session
            // upload, get a plain success.
            if (r.target.rfind("/userfblogin/", 0) == 0) return {200, R"({"message":"none","payload":{},"success":false})", {}};
            if (r.target == "/usercreate") return {200, R"({"payload":{"id":88,"token":"tok-88"},"success":true})", {}};
            return {200, R"({"message":"ok","success":true})", {}};
        });
        social = std::make_unique<platform::DesktopSocial>();
        social->openBrowser = [this](const std::string& url) { browser.open(url); };
        // The services receive a raw pointer while the fixture keeps ownership, so the object has
        // to outlive their use of it.
        engine::services().social = social.get();
        startServices(backend.host());
    }
    void TearDown() override {
        ServicesTest::TearDown();
        // The base tear-down disconnects the services while the social object still exists; the
        // pointer is then cleared before the object is freed, so it is not left dangling.
        engine::services().social = nullptr;
        social.reset();
    }

    // Routes are tried from top to bottom. The login page and both token requests come before the
    // bearer check because the caller has no graph access to prove at that point; the paths below
    // it need a valid token.
    ScriptedReply answer(const RecordedRequest& r) {
        const std::string path = target(r), q = query(r);
        if (path == "/dialog/oauth") {
            challenge = queryValue(q, "code_challenge");
            const std::string back = queryValue(q, "redirect_uri");
            // This is the approving answer, and the following lines replace it when loginAnswer
            // names another case. The state is encoded again so that reserved characters in it
            // survive the redirect.
            std::string to = back + "?code=code-1&state=" + encodeQueryValue(queryValue(q, "state"));
            if (loginAnswer == "decline") to = back + "?error=access_denied&error_reason=user_denied";
            if (loginAnswer == "foreign") to = back + "?code=code-1&state=someone-else";
            if (loginAnswer == "nocode") to = back + "?state=" + encodeQueryValue(queryValue(q, "state"));
            return {302, "", {{"Location", to}}};
        }
        // Renewal and code exchange share a path. A renewal is recognised by the grant type in its
        // body and must be tested first, or it would be judged as an exchange with a missing code.
        // Just the first token can be renewed, so a later attempt with social-token-2 gets a 400.
        if (path == "/oauth/access_token" && queryValue(r.body, "grant_type") == "fb_exchange_token") {
            if (queryValue(r.body, "fb_exchange_token") != "social-token-1") return {400, R"({"error":{}})", {}};
            renewedToken = "social-token-2";
            return {200, R"({"access_token":"social-token-2","token_type":"bearer"})", {}};
        }
        if (path == "/oauth/access_token") {
            // The code alone is not enough: the verifier must hash to the challenge seen at the
            // login page, which ties the exchange to the login that began there.
            if (queryValue(q, "code") != "code-1" || s256(queryValue(q, "code_verifier")) != challenge)
                return {400, R"({"error":{"message":"bad code"}})", {}};
            return {200, R"({"access_token":"social-token-1","token_type":"bearer"})", {}};
        }
        // The empty test matters, since an empty renewedToken would otherwise let a bare "Bearer "
        // header through.
        if (r.header("authorization") != "Bearer social-token-1" &&
            (renewedToken.empty() || r.header("authorization") != "Bearer " + renewedToken))
            return {401, R"({"error":{}})", {}};
        // The narrower request for the id has to precede the general /me reply, which also carries
        // the name.
        if (path == "/me" && queryValue(q, "fields") == "id") return {200, R"({"id":"1001"})", {}};
        if (path == "/me") return {200, R"({"id":"1001","name":"Robin of Loxley"})", {}};
        if (path == "/me/friends")
            return {200, R"({"data":[{"id":"2002","name":"Marian Fitzwalter"},{"id":"3003","name":"Tuck"}]})", {}};
        if (path == "/me/feed" && r.method == "POST") return shareWorks ? ScriptedReply{200, R"({"id":"post-1"})", {}}
                                                                        : ScriptedReply{403, R"({"error":{}})", {}};
        return {404, "{}", {}};
    }

    CoreFaceBook& facebook() const { return *CoreFaceBook::instance; }
    // Makes the call and then gives the runner ten steps, so that tests can check the outcome
    // straight after it.
    void login() {
        facebook().LoginFacebook();
        runner->step(10);
    }
};

TEST_F(SocialTest, ALoginInTheBrowserLinksTheAccountAndNamesThePlayer) {
    LocalPlayer::name("Guest9");
    LocalPlayer::balance(1000);
    login();
    ASSERT_EQ(browser.opened.size(), 1u);
    const std::string opened = browser.opened[0];
    EXPECT_NE(opened.find("scope=public_profile%2Cemail%2Cuser_friends"), std::string::npos);
    EXPECT_NE(opened.find("code_challenge_method=S256"), std::string::npos);
    EXPECT_NE(opened.find("client_id=test-app"), std::string::npos);
    EXPECT_TRUE(social->isLoggedIn());
    EXPECT_EQ(LocalPlayer::facebookID(), "1001");
    // The graph's full name is "Robin of Loxley"; the player takes its first word.
    EXPECT_EQ(LocalPlayer::name(), "Robin");
    EXPECT_TRUE(LocalPlayer::isLoggedIn());
    EXPECT_TRUE(LocalPlayer::PlayerFBonServer());
    EXPECT_EQ(LocalPlayer::AvatarIndex(), -2);
    // The backend saw the social proof, and a new social player got the chips.
    const RecordedRequest check = backend.last();
    EXPECT_EQ(check.target, "/userfblogin/5/1001");
    EXPECT_EQ(check.header("x-social-token"), "social-token-1");
    // The balance was set to 1000 before the login, so the bonus is 100000.
    EXPECT_EQ(LocalPlayer::balance(), 101000);
    EXPECT_EQ(storedText("socialtoken"), "social-token-1");
    EXPECT_EQ(storedText("_fbLoginState"), "True");
    // The token never stands in an address.
    for (const auto& r : network.requests()) EXPECT_EQ(r.target.find("social-token-1"), std::string::npos);
}

// The home screen's button reaches the login, and the header follows it.
TEST_F(SocialTest, TheHomeButtonLogsInAndTheHeaderShowsTheNewName) {
    engine->scenes.registerScene(kHomeSceneName, [](engine::Scene& scene) { buildHomeScene(scene); });
    engine->scenes.loadScene(kHomeSceneName);
    runner->step(3);
    ASSERT_TRUE(runner->isShown("loginfacebook"));
    ASSERT_TRUE(runner->press("loginfacebook"));
    // Waits for the name itself, since the login passes through another thread and real HTTP; the
    // two steps that follow let the header catch up.
    ASSERT_TRUE(runner->runUntil([] { return LocalPlayer::name() == "Robin"; }, 5));
    runner->step(2);
    EXPECT_EQ(runner->text("PlayerName"), "Robin");
    EXPECT_FALSE(runner->isShown("loginfacebook"));
    EXPECT_TRUE(LocalPlayer::isLoggedIn());
}

TEST_F(SocialTest, AChosenAvatarStaysThroughALogin) {
    LocalPlayer::AvatarIndex(3);
    login();
    EXPECT_TRUE(LocalPlayer::isLoggedIn());
    EXPECT_EQ(LocalPlayer::AvatarIndex(), 3);
}

TEST_F(SocialTest, ADeclinedForeignOrEmptyLoginAnswerChangesNothing) {
    // The three answers run in one fixture, so a trace left by one would show up in the next pass.
    for (const char* how : {"decline", "foreign", "nocode"}) {
        loginAnswer = how;
        LocalPlayer::name("Guest9");
        login();
        EXPECT_FALSE(social->isLoggedIn()) << how;
        EXPECT_FALSE(LocalPlayer::isLoggedIn()) << how;
        EXPECT_EQ(LocalPlayer::facebookID(), "") << how;
        EXPECT_EQ(LocalPlayer::name(), "Guest9") << how;
        // The login ends before the account check, so a refused answer never reaches the backend.
        EXPECT_EQ(backend.count(), 0u) << how;
        EXPECT_TRUE(dialogs().empty()) << how;
    }
    // The cases leave different lines: declining counts as a cancel, while a foreign state and a
    // missing code are reported as errors.
    EXPECT_NE(logText().find("Cancelled."), std::string::npos);
    EXPECT_NE(logText().find("Error: the login's answer does not belong to this login"), std::string::npos);
    EXPECT_NE(logText().find("Error: the login's answer carries no code"), std::string::npos);
}

TEST_F(SocialTest, WithoutNetworkTheLoginOnlySaysSo) {
    platform->network.reachable = false;
    login();
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_EQ(toasts(), std::vector<std::string>{"You are Not connected to Internet"});
}

TEST_F(SocialTest, FriendsFillTheListAndTheSharePaysOnlyWhenPosted) {
    login();
    // The old entry shows that the fetched friends replace the list: appending would give three.
    LocalPlayer::friends = {{"Old", "1"}};
    facebook().GetPrivateFriendData();
    runner->step(3);
    ASSERT_EQ(LocalPlayer::friends.size(), 2u);
    EXPECT_EQ(LocalPlayer::friends[0].friendFacebookID, "2002");
    EXPECT_EQ(LocalPlayer::friends[0].friendName, "Marian Fitzwalter");

    const std::int64_t before = LocalPlayer::balance();
    facebook().FacebookPostShare();
    runner->step(3);
    EXPECT_EQ(LocalPlayer::balance(), before + 2000);
    const std::string posted = network.last().body;
    EXPECT_NE(posted.find("link=https%3A%2F%2F"), std::string::npos);
    EXPECT_EQ(queryValue(posted, "name"), "Check it out!");
    EXPECT_EQ(queryValue(posted, "description"), "Good game!");
    // Searching backwards from position 0 can match at the very start only, so this is a prefix
    // test.
    EXPECT_EQ(queryValue(posted, "picture").rfind("https://", 0), 0u);
    shareWorks = false;
    facebook().FacebookPostShare();
    runner->step(3);
    // The sum is still the one from the first share, so the refused post added nothing.
    EXPECT_EQ(LocalPlayer::balance(), before + 2000);
    EXPECT_EQ(CoreFaceBook::pictureUrl("1001"), network.host() + "/1001/picture?type=large");
}

TEST_F(SocialTest, ALoginWhileLoggedInRenewsTheTokenAndKeepsTheSession) {
    login();
    ASSERT_TRUE(social->isLoggedIn());
    const std::size_t opened = browser.opened.size();
    login();
    EXPECT_EQ(browser.opened.size(), opened);
    EXPECT_EQ(social->accessToken(), "social-token-2");
    EXPECT_TRUE(LocalPlayer::isLoggedIn());
    // The renewed token is the one kept for the next run, and it works.
    facebook().GetPrivateFriendData();
    runner->step(3);
    EXPECT_EQ(LocalPlayer::friends.size(), 2u);

    // A network that refuses the renewal leaves the session on the token it had.
    renewedToken.clear();
    // The session now holds social-token-2, which the token route does not renew, so this attempt
    // is answered with an error.
    login();
    EXPECT_EQ(social->accessToken(), "social-token-2");
    EXPECT_NE(logText().find("Error: the access token was not renewed"), std::string::npos);
}

TEST_F(SocialTest, ALogoutUploadsTheSessionAndStartsAFreshGuest) {
    login();
    // The old session gets an id and token unlike the 88 and tok-88 that registration returns, so
    // the requests and stored values show which player they belong to.
    LocalPlayer::serverID("31");
    CoreWebAPI::sessionToken("tok-31");
    const std::int64_t balance = LocalPlayer::balance();
    ASSERT_TRUE(finish(facebook().startTask(facebook().LogoutFacebook())));
    const auto requests = backend.requests();
    ASSERT_GE(requests.size(), 3u);
    // Counted from the end because the login has already sent its account check. The upload must
    // come before the registration, while the old id and token are still in place to sign it.
    EXPECT_EQ(requests[requests.size() - 2].target, "/usersession/31");
    EXPECT_EQ(requests[requests.size() - 2].header("authorization"), "Bearer tok-31");
    EXPECT_EQ(requests.back().target, "/usercreate");
    EXPECT_FALSE(social->isLoggedIn());
    EXPECT_FALSE(LocalPlayer::isLoggedIn());
    EXPECT_FALSE(LocalPlayer::PlayerFBonServer());
    EXPECT_EQ(LocalPlayer::facebookID(), "");
    EXPECT_EQ(LocalPlayer::serverID(), "88");
    EXPECT_EQ(LocalPlayer::name(), "Guest88");
    EXPECT_EQ(CoreWebAPI::sessionToken(), "tok-88");
    // The fresh guest keeps the balance held before the logout, although its id, name and session
    // token are new.
    EXPECT_EQ(LocalPlayer::balance(), balance);
    EXPECT_EQ(storedText("socialtoken"), "<missing>");
}

}  // namespace
}  // namespace bs::servicestest

// The client against the real brightstake-backend and the social stand-in brightstake-social,
// both started as child processes on free loopback ports, driven through the headless runner:
// registration, the home screen's roads, the session upload and an account restore through a
// social login, the boards, friends boards, gifts and requests, and the chat with an
// operator's reply. Several players share one process: each has its own profile file and its
// own social login, and the test switches between them as between devices.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "services/services_fixture.h"
#include "support/blocking_http.h"
#include "support/child_server.h"
#include "support/scripted_http.h"

#include "home/home_controller.h"
#include "home/home_scene.h"
#include "home/home_ui_handler.h"
#include "profile/craps_game_var.h"
#include "platform/social/desktop_social.h"

namespace bs::servicestest {
namespace {

using testfiles::ChildServer;
using testfiles::builtProgram;

using testfiles::Browser;
using testfiles::fetch;

// One player's device: a profile file and a social login that approves that player.
struct Device {
    std::unique_ptr<platform::SqlitePreferences> prefs;
    std::unique_ptr<platform::DesktopSocial> social;
};

struct BackendPlayTest : ServicesTest {
    std::unique_ptr<ChildServer> backend;
    std::unique_ptr<ChildServer> socialServer;
    std::filesystem::path backendData = dir.path / "backend";
    Browser browser;
    // Keyed by social id and device name, as in "1001-first" or "1001-second", so one player can
    // own several devices.
    std::map<std::string, Device> devices;
    // Social id of the active player. Empty until the first use(), which tells it there is no
    // outgoing profile to save.
    std::string current;

    void SetUp() override {
        ServicesTest::SetUp();
        std::filesystem::create_directories(backendData);
        // The social server starts first because its address goes into the backend's arguments. If
        // it fails to start, the backend runs without --graph-url and only the tests that need
        // social roads skip.
        socialServer = std::make_unique<ChildServer>(builtProgram("servers/social/brightstake-social"),
                                                     std::vector<std::string>{"--config", socialConfig()},
                                                     dir.path / "social.log");
        std::vector<std::string> args{"--data-dir", backendData.string()};
        if (socialServer->started()) args.insert(args.end(), {"--graph-url", socialServer->host()});
        backend = std::make_unique<ChildServer>(builtProgram("servers/backend/brightstake-backend"), args,
                                                dir.path / "backend.log");
        // A fatal failure here skips the test body but TearDown still runs, possibly before any
        // device exists.
        ASSERT_TRUE(backend->started()) << backend->error();
        engine::Settings::set("social.graph", socialServer->host());
        engine::Settings::set("social.token_url", socialServer->host() + "/oauth/access_token");
        startServices(backend->host());
        // Each test begins on the "first" device of 1001, so a test that registers without calling
        // use() acts as that player.
        use("1001");
    }

    void TearDown() override {
        // Saved while prefs still points to the active device's file. No device exists when SetUp
        // stopped early, and then there is nothing to save into.
        if (!devices.empty()) LocalPlayer::SaveLocalPlayer();
        ServicesTest::TearDown();
        engine::services().social = nullptr;
        engine::services().prefs = nullptr;
        devices.clear();
        backend.reset();
        socialServer.reset();
    }

    // 1001 and 1002 are friends, 1003 is a stranger to both. The stream is a temporary, closed at
    // the end of its statement, so the file is complete before the server is started with its
    // path.
    std::string socialConfig() {
        const auto path = dir.path / "social.json";
        std::ofstream(path) << R"({"users":[{"id":"1001","name":"Alex Player","email":"alex@example.com"},
            {"id":"1002","name":"Blair Friend","email":"blair@example.com"},
            {"id":"1003","name":"Casey Stranger"}],
            "friendships":[["1001","1002"]],"login_user":"1001"})";
        return path.string();
    }

    // Switches to a device of the player with that social id (made on first use).
    void use(const std::string& socialId, const std::string& device = "first") {
        if (!current.empty()) LocalPlayer::SaveLocalPlayer();
        Device& d = devices[socialId + "-" + device];
        if (!d.prefs) {
            d.prefs = std::make_unique<platform::SqlitePreferences>(
                (dir.path / ("device-" + socialId + "-" + device + ".db")).string());
            engine::services().prefs = d.prefs.get();
            d.social = std::make_unique<platform::DesktopSocial>();
            if (socialServer->started()) d.social->loginUrl = socialServer->host() + "/dialog/oauth?login_as=" + socialId;
            d.social->openBrowser = [this](const std::string& url) { browser.open(url); };
        }
        engine::services().prefs = d.prefs.get();
        engine::services().social = d.social.get();
        current = socialId;
        LocalPlayer::isInitialized = false;
        LocalPlayer::LoadLocalPlayer();
    }

    // The tests of social roads need the stand-in; without it they are skipped, saying so.
    bool socialMissing() const { return !socialServer->started(); }

    // Registers whoever is current and leaves the new id in LocalPlayer::serverID(). A failed
    // ASSERT in a helper leaves only the helper, so the calling test carries on with the failure
    // recorded.
    void registerGuest() {
        ASSERT_TRUE(run(api().RigsterUser()));
        ASSERT_FALSE(LocalPlayer::serverID().empty());
    }
    void socialLogin() {
        ASSERT_FALSE(socialMissing());
        CoreFaceBook::instance->LoginFacebook();
        // Being logged in is not enough: the dialog shows that the account check has been answered
        // too. Dialogs from an earlier step must be closed first, or they would satisfy this half
        // of the condition at once.
        ASSERT_TRUE(runner->runUntil([] { return LocalPlayer::isLoggedIn() && !dialogsShown().empty(); }, 10));
        runner->step(4);
    }
    // Static so that the captureless lambda in socialLogin() can call it. Returns the text of each
    // open dialog, leaving out any without a Text child, and an empty list when no engine exists.
    static std::vector<std::string> dialogsShown() {
        std::vector<std::string> out;
        if (!engine::Engine::exists()) return out;
        engine::Runner r(engine::Engine::current());
        for (engine::GameObject* pop : r.findAll("PopDialog"))
            if (auto* text = pop->getInChildren<engine::Text>()) out.push_back(text->text);
        return out;
    }
    // Dialogs can be stacked, so OK is pressed until no button answers, with a step between
    // presses for the closed one to go.
    void closeDialogs() {
        while (runner->press("OK")) runner->step(1);
        runner->step(2);
    }
    void upload() { ASSERT_TRUE(run(api().UpdateUserSeesion())); }
    // A registered guest, linked to its social id, with the given balance uploaded.
    void linkedPlayer(const std::string& socialId, std::int64_t balance) {
        // The order matters: the login links an existing guest account and can add 100K chips, so
        // the balance is set only afterwards and the upload comes last to make the backend hold
        // exactly that figure.
        use(socialId);
        registerGuest();
        socialLogin();
        closeDialogs();
        LocalPlayer::balance(balance);
        upload();
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If no answer
    // arrives, the caller gets a default header.
    DashboardHeader board(bool weekly) {
        DashboardHeader seen;
        auto keep = [&seen](const DashboardHeader& h) { seen = h; };
        EXPECT_TRUE(run(weekly ? api().UpdateDashboard(keep) : api().TournmentLeaderboard(keep)));
        return seen;
    }
};

TEST_F(BackendPlayTest, RegistrationNamesTheGuestAndHandsOutIncreasingIds) {
    registerGuest();
    const std::string first = LocalPlayer::serverID();
    EXPECT_EQ(LocalPlayer::name(), "Guest" + first);
    EXPECT_FALSE(CoreWebAPI::sessionToken().empty());
    use("1002");
    registerGuest();
    // Compared as numbers, since as text "10" would sort before "9".
    EXPECT_GT(std::stoll(LocalPlayer::serverID()), std::stoll(first));
}

TEST_F(BackendPlayTest, TheHomeScreenRegistersAndUploadsTheSessionWhenTheGameQuits) {
    engine->scenes.registerScene(kHomeSceneName, [](engine::Scene& scene) { buildHomeScene(scene); });
    engine->scenes.loadScene(kHomeSceneName);
    ASSERT_TRUE(runner->runUntil([] { return !LocalPlayer::serverID().empty(); }, 10));
    EXPECT_EQ(LocalPlayer::name(), "Guest" + LocalPlayer::serverID());
    const std::string id = LocalPlayer::serverID();
    // Changed only in memory, with no call to upload(), so the backend can learn these values only
    // from the upload made on quitting.
    LocalPlayer::balance(43210);
    LocalPlayer::level(8);
    engine->quit();
    // The upload runs on the network threads and may already be done here on a fast machine:
    // what counts is what the backend keeps once it is.
    engine->io.waitIdle(10);
    // What the backend now keeps for this account (the upload left while the game quit).
    const auto record = readOtherPlayer(fetch(backend->host() + "/otherplayer/5/" + id));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->payload.balance, "43210");
    EXPECT_EQ(record->payload.level, "8");
}

TEST_F(BackendPlayTest, AnAccountIsRestoredOnAnotherDeviceThroughTheSocialLogin) {
    if (socialMissing()) GTEST_SKIP() << "the social stand-in is not available: " << socialServer->error();
    registerGuest();
    const std::string id = LocalPlayer::serverID();
    socialLogin();
    // A new social player: the chips, and the backend links this account to the social id.
    EXPECT_EQ(dialogsShown(), std::vector<std::string>{"Congratulations you have recieved 100K Chips"});
    // The guest's 10000 starting chips plus the 100K gift.
    EXPECT_EQ(LocalPlayer::balance(), 110000);
    // Only the first word of the social name "Alex Player" is kept.
    EXPECT_EQ(LocalPlayer::name(), "Alex");
    closeDialogs();
    LocalPlayer::balance(777777);
    LocalPlayer::level(12);
    LocalPlayer::Activetask2(5);
    LocalPlayer::CollectedTask3(true);
    upload();

    // The same player on a new device: a fresh guest, then the social login.
    use("1001", "second");
    EXPECT_EQ(LocalPlayer::serverID(), "");
    registerGuest();
    // This device first gets an id of its own, so finding the old id after the login proves that
    // the account was replaced.
    EXPECT_NE(LocalPlayer::serverID(), id);
    socialLogin();
    // A returning player gets a different message and no second gift: the balance is exactly the
    // uploaded 777777.
    EXPECT_EQ(dialogsShown(), std::vector<std::string>{"You have logged in with FaceBook"});
    EXPECT_EQ(LocalPlayer::serverID(), id);
    EXPECT_EQ(LocalPlayer::balance(), 777777);
    EXPECT_EQ(LocalPlayer::level(), 12);
    EXPECT_EQ(LocalPlayer::Activetask2(), 5);
    EXPECT_TRUE(LocalPlayer::CollectedTask3());
    // The restored account's own token now signs this device's uploads.
    LocalPlayer::balance(5);
    upload();
    // Cleared so that a record found below must come from this request.
    CrapsGameVar::PlayerData = nullptr;
    ASSERT_TRUE(run(api().OtherUserData(id, [] {})));
    ASSERT_NE(CrapsGameVar::PlayerData, nullptr);
    EXPECT_EQ(CrapsGameVar::PlayerData->payload.balance, "5");
}

TEST_F(BackendPlayTest, ALoginCheckWithAnotherIdentitysTokenGetsNothing) {
    if (socialMissing()) GTEST_SKIP() << "the social stand-in is not available: " << socialServer->error();
    linkedPlayer("1001", 50000);
    // A second device logged in as someone else asks for 1001's account.
    use("1003");
    registerGuest();
    socialLogin();
    closeDialogs();
    const std::string ownId = LocalPlayer::serverID();
    const std::int64_t balance = LocalPlayer::balance();
    // Only the claimed id changes; the login token still belongs to 1003, which is the mismatch
    // the backend refuses.
    LocalPlayer::facebookID("1001");
    // run() reports that the request finished, not that it was granted, so it is true even for the
    // 403. The refusal shows in the log and in the unchanged id and balance.
    ASSERT_TRUE(run(api().CheckServerHasFBID()));
    EXPECT_EQ(LocalPlayer::serverID(), ownId);
    EXPECT_EQ(LocalPlayer::balance(), balance);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_NE(logText().find("account check refused: status 403"), std::string::npos);
}

TEST_F(BackendPlayTest, TheBoardsRankPlayersWithTheirOwnRankAndThePeriodStart) {
    std::vector<std::string> ids;
    for (const auto& [balance, winnings] : {std::pair{5000, 30}, std::pair{90000, 10}, std::pair{40000, 20}}) {
        LocalPlayer::serverID("");
        registerGuest();
        LocalPlayer::balance(balance);
        // The device's own count of its winnings: the tournament board takes the game
        // servers' figures only.
        LocalPlayer::TournmentWinAmount(winnings);
        upload();
        ids.push_back(LocalPlayer::serverID());
    }
    // The last one registered (40000, 20) asks.
    const DashboardHeader weekly = board(true);
    EXPECT_TRUE(weekly.success);
    ASSERT_GE(weekly.payload.size(), 3u);
    EXPECT_EQ(weekly.payload[0].balance, "90000");
    EXPECT_EQ(weekly.payload[1].balance, "40000");
    EXPECT_EQ(weekly.payload[2].balance, "5000");
    EXPECT_EQ(weekly.message, "2");
    EXPECT_TRUE(std::regex_match(weekly.timeleft, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)"))) << weekly.timeleft;
    const DashboardHeader tournament = board(false);
    EXPECT_TRUE(tournament.payload.empty());
    EXPECT_EQ(tournament.message, "0");
    // Another player's record with its rank.
    ASSERT_TRUE(run(api().OtherUserData(ids[1], [] {})));
    EXPECT_EQ(CrapsGameVar::PlayerData->message, "1");
}

// What the backend's ledger holds for the device's account, read with the device's token.
std::int64_t ledgerBalance(const std::string& host, const std::string& token = CoreWebAPI::sessionToken()) {
    const auto wallet = nlohmann::json::parse(fetch(host + "/wallet/" + LocalPlayer::serverID(),
                                                    "Authorization: Bearer " + token),
                                              nullptr, false);
    return wallet.is_object() && wallet.contains("balance") ? wallet["balance"].get<std::int64_t>() : -1;
}

TEST_F(BackendPlayTest, AnImplausibleBalanceIsRefusedAndTheDeviceTakesTheLedgersBalance) {
    registerGuest();
    EXPECT_EQ(ledgerBalance(backend->host()), 10000);
    // A few thousand won at the first table: plausible.
    LocalPlayer::balance(12500);
    upload();
    EXPECT_EQ(ledgerBalance(backend->host()), 12500);
    // A patched build claims a fortune moments later: refused, and the device takes the
    // account's balance back as it takes an account restore.
    LocalPlayer::balance(9'000'000'000'000);
    LocalPlayer::level(3);
    upload();
    EXPECT_EQ(LocalPlayer::balance(), 12500);
    EXPECT_EQ(LocalPlayer::level(), 3);
    EXPECT_EQ(ledgerBalance(backend->host()), 12500);
    // The backend's log is written in batches: the line is waited for, up to a deadline.
    std::string log;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        std::stringstream text;
        text << std::ifstream(dir.path / "backend.log").rdbuf();
        log = text.str();
        if (log.find("balance claim 9000000000000 refused") != std::string::npos) break;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_NE(log.find("balance claim 9000000000000 refused"), std::string::npos) << log;
    // Chips lost are always taken.
    LocalPlayer::balance(400);
    upload();
    EXPECT_EQ(LocalPlayer::balance(), 400);
    EXPECT_EQ(ledgerBalance(backend->host()), 400);
}

TEST_F(BackendPlayTest, TheUploadsRenewedTokenIsKeptAndTheOldOneWorksOn) {
    registerGuest();
    // The registration's token, as if it had been issued long ago.
    std::string secret;
    std::getline(std::ifstream(backendData / "secret"), secret);
    const std::string id = LocalPlayer::serverID();
    const std::string message = "bs1." + id + ".1700000000";
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length);
    std::string old = id + ".1700000000.";
    for (unsigned int i = 0; i < length; ++i) {
        static constexpr char digits[] = "0123456789abcdef";
        old += digits[mac[i] >> 4];
        old += digits[mac[i] & 15];
    }
    CoreWebAPI::sessionToken(old);
    upload();
    const std::string renewed = CoreWebAPI::sessionToken();
    EXPECT_NE(renewed, old);
    ASSERT_EQ(renewed.rfind(id + ".", 0), 0u);
    EXPECT_GT(std::stoll(renewed.substr(id.size() + 1)), 1700000000);
    // The device keeps it across a restart.
    LocalPlayer::SaveLocalPlayer();
    use("1001");
    EXPECT_EQ(CoreWebAPI::sessionToken(), renewed);
    // Both sign the account's requests.
    EXPECT_EQ(ledgerBalance(backend->host(), renewed), 10000);
    EXPECT_EQ(ledgerBalance(backend->host(), old), 10000);
}

TEST_F(BackendPlayTest, FriendsBoardsAnswerForTheListedPlayersWithAccounts) {
    if (socialMissing()) GTEST_SKIP() << "the social stand-in is not available: " << socialServer->error();
    linkedPlayer("1002", 20000);
    // Linked last, so 1001 is the current player and the one whose rank is returned.
    linkedPlayer("1001", 60000);
    std::vector<DashboardHeader> weekly, tournament;
    CoreWebAPI::OnSocialRankeingLeaderBoard = [&](const DashboardHeader& h) { weekly.push_back(h); };
    CoreWebAPI::OnSocialTournmentRankeingLeaderBoard = [&](const DashboardHeader& h) { tournament.push_back(h); };
    // 1003 never registered in this test and is left out of the answer. The other two come back by
    // balance, 60000 before 20000, not in the order listed.
    ASSERT_TRUE(run(api().GetFaceBookLeaderboard({"1002", "1003", "1001"})));
    ASSERT_TRUE(run(api().GetTournmentSocialLeaderboard({"1002", "1001"})));
    // The handlers are static and capture local vectors by reference, so they must be cleared
    // before the test returns.
    CoreWebAPI::OnSocialRankeingLeaderBoard = nullptr;
    CoreWebAPI::OnSocialTournmentRankeingLeaderBoard = nullptr;
    ASSERT_EQ(weekly.size(), 1u);
    ASSERT_EQ(weekly[0].payload.size(), 2u);
    EXPECT_EQ(weekly[0].payload[0].userid, "1001");
    EXPECT_EQ(weekly[0].payload[1].userid, "1002");
    EXPECT_EQ(weekly[0].message, "1");
    ASSERT_EQ(tournament.size(), 1u);
    EXPECT_EQ(tournament[0].payload.size(), 2u);
}

TEST_F(BackendPlayTest, AGiftIsSentListedAndCollectedOnceAndARequestIsAnswered) {
    if (socialMissing()) GTEST_SKIP() << "the social stand-in is not available: " << socialServer->error();
    linkedPlayer("1002", 1000);
    linkedPlayer("1001", 10000);
    Gift gift;
    // The chip amount travels as text in giftname. Sending takes it from the sender: 10000 - 2500
    // = 7500.
    gift.giftname = "2500";
    gift.from_username = LocalPlayer::name();
    gift.giftfrom = "1001";
    gift.giftto = "1002";
    bool accepted = false;
    ASSERT_TRUE(run(api().SendFriendGift(gift, [&](bool ok) { accepted = ok; })));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(LocalPlayer::balance(), 7500);
    // A forged sender is refused and costs nothing.
    Gift forged = gift;
    forged.giftfrom = "1003";
    ASSERT_TRUE(run(api().SendFriendGift(forged, [&](bool ok) { accepted = ok; })));
    // accepted was true from the first gift, so false shows that the callback ran again with a
    // refusal.
    EXPECT_FALSE(accepted);
    EXPECT_EQ(LocalPlayer::balance(), 7500);

    use("1002");
    ASSERT_TRUE(run(api().GetReceivedGifts("1002")));
    ASSERT_EQ(api().RecievGift.size(), 1u);
    const GiftsPayload received = api().RecievGift[0];
    EXPECT_EQ(received.giftname, "2500");
    EXPECT_EQ(received.giftfrom, "1001");
    EXPECT_EQ(received.gifttype, 1);
    EXPECT_EQ(CrapsGameVar::GiftRecievedNo, 1);
    // Collecting adds the amount to 1000, giving 3500. The repeat with the same giftid completes
    // as a request but pays nothing.
    ASSERT_TRUE(run(api().CollectGift(received.giftid, 2500)));
    EXPECT_EQ(LocalPlayer::balance(), 3500);
    ASSERT_TRUE(run(api().CollectGift(received.giftid, 2500)));
    EXPECT_EQ(LocalPlayer::balance(), 3500);
    ASSERT_TRUE(run(api().GetReceivedGifts("1002")));
    EXPECT_TRUE(api().RecievGift.empty());

    // 1002 asks 1001 for chips; 1001 answers the request with a gift.
    Gift ask;
    // A request for chips is a gift of type 3 with amount "0", so sending it leaves the balance at
    // 3500.
    ask.giftname = "0";
    ask.gifttype = 3;
    ask.from_username = LocalPlayer::name();
    ask.giftfrom = "1002";
    ask.giftto = "1001";
    ASSERT_TRUE(run(api().SendFriendGift(ask)));
    EXPECT_EQ(LocalPlayer::balance(), 3500);
    use("1001");
    ASSERT_TRUE(run(api().GetReceivedGifts("1001")));
    ASSERT_EQ(api().RecievGift.size(), 1u);
    EXPECT_EQ(api().RecievGift[0].gifttype, 3);
    EXPECT_EQ(api().RecievGift[0].giftname, "0");
    bool consumed = false;
    ASSERT_TRUE(run(api().ConsumeGift(api().RecievGift[0].giftid, [&](bool ok) { consumed = ok; })));
    EXPECT_TRUE(consumed);
    // Copied from the first gift, so it already runs from 1001 to 1002. The balance reloaded from
    // 1001's profile was 7500, and 1000 less gives 6500.
    Gift answer = gift;
    answer.giftname = "1000";
    ASSERT_TRUE(run(api().SendFriendGift(answer)));
    EXPECT_EQ(LocalPlayer::balance(), 6500);
    ASSERT_TRUE(run(api().GetReceivedGifts("1001")));
    EXPECT_TRUE(api().RecievGift.empty());
}

TEST_F(BackendPlayTest, TheGiftBadgeCountsWhatWaitsEveryFiveSeconds) {
    if (socialMissing()) GTEST_SKIP() << "the social stand-in is not available: " << socialServer->error();
    linkedPlayer("1002", 1000);
    linkedPlayer("1001", 10000);
    Gift gift;
    gift.giftname = "100";
    gift.giftfrom = "1001";
    gift.giftto = "1002";
    ASSERT_TRUE(run(api().SendFriendGift(gift)));
    use("1002");
    engine->scenes.registerScene(kHomeSceneName, [](engine::Scene& scene) { buildHomeScene(scene); });
    engine->scenes.loadScene(kHomeSceneName);
    runner->step(3);
    HomeSceneUIHandler& home = *HomeSceneUIHandler::Instance;
    home.startTask(home.checkedAndsetGiftBling());
    // Two seconds is shorter than the polling period, so the first count has to come from a check
    // made at once.
    ASSERT_TRUE(runner->runUntil([] { return CrapsGameVar::GiftRecievedNo == 1; }, 2));
    runner->step(1);
    EXPECT_TRUE(runner->isShown("giftping"));
    EXPECT_EQ(runner->text("giftping"), "1");
    use("1001");
    ASSERT_TRUE(run(api().SendFriendGift(gift)));
    // The home scene stays alive through the switches and counts for the current player, so 1002
    // must be active again before time advances past the next five-second check.
    use("1002");
    runner->advance(5.2);
    EXPECT_EQ(runner->text("giftping"), "2");
}

TEST_F(BackendPlayTest, TheChatCarriesAnOperatorsReply) {
    registerGuest();
    const std::string id = LocalPlayer::serverID();
    ASSERT_TRUE(run(api().SubmitFeekback("The dice feel hot tonight; it's a 'lucky' table")));
    std::string out;
    // Runs the backend program a second time as a command, on the data directory of the server
    // that is still running. The reply reaches the client through that shared data.
    ASSERT_EQ(testfiles::runProgram(builtProgram("servers/backend/brightstake-backend"),
                                    {"reply", "--user", id, "--message", "Glad you like it!", "--data-dir",
                                     backendData.string()},
                                    &out),
              0)
        << out;
    ASSERT_TRUE(run(api().FeedbackAllMessage()));
    ASSERT_EQ(api().chatlist.size(), 2u);
    EXPECT_EQ(api().chatlist[0].message, "The dice feel hot tonight; it's a 'lucky' table");
    // Type "1" marks the player's message and "2" the operator's.
    EXPECT_EQ(api().chatlist[0].messagetype, "1");
    EXPECT_EQ(api().chatlist[1].message, "Glad you like it!");
    EXPECT_EQ(api().chatlist[1].messagetype, "2");
    // Another account's token cannot read this chat.
    use("1002");
    registerGuest();
    // Only the id is swapped; the session token is still the one issued to 1002's guest.
    LocalPlayer::serverID(id);
    ASSERT_TRUE(run(api().FeedbackAllMessage()));
    // The list held two messages before, so a refused read also empties what was shown earlier.
    EXPECT_TRUE(api().chatlist.empty());
}

}  // namespace
}  // namespace bs::servicestest

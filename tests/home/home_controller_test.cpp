// The home screen's connections: the splash's grace period and its no-network notice, the
// registration and reconnect loops, the introduction to the game server, the network look of
// the buttons and the reload after a long absence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/home_fixture.h"
#include "multiplayer/net/core_socket.h"
#include "presentation/splash_screens.h"

namespace bs::uitest {
namespace {

// Runs the home scene through simulated time and checks how it reacts to the network and the
// server. A test that plays the server puts its own callables into the static
// HomeSceneController::connections before startHome(), because the scene's start already uses
// them. The callables capture test locals by reference, so flipping a bool between two advances
// changes what the running scene finds. The outcome is read from dialogs, the splash, sprites, the
// log and stored values.
constexpr const char* kNoServer =
    "Sorry we were unable to connect to game server.\n"
    "Please check your internet connectivity ,you can play in offline mode now.";

// Needs startHome() to have run, since it reads through HomeSceneUIHandler::Instance. Closing is
// not yet hidden: after the server's answer this is true at once, while the splash leaves the
// screen about 1.5 seconds later.
bool splashClosing() {
    auto* splash = HomeSceneUIHandler::Instance->SplashLoadingscreen->get<SplashLoadingHome>();
    return splash->closing();
}

TEST_F(HomeTest, WithoutNetworkTheSplashClosesAfterSixSecondsWithTheNotice) {
    setOnline(false);
    startHome();
    runner->advance(5.9);
    EXPECT_FALSE(splashClosing());
    EXPECT_TRUE(dialogs().empty());
    runner->advance(0.2);
    EXPECT_TRUE(splashClosing());
    EXPECT_EQ(dialogs(), std::vector<std::string>{kNoServer});
    // Persistent: still there long after, until its one button is pressed.
    runner->advance(20);
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_FALSE(runner->isShown("SplashLoadingHome"));
    ASSERT_TRUE(runner->press("OK"));
    runner->step(1);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(HomeTest, WithNetworkButASilentServerTheSplashClosesWithoutANotice) {
    setOnline(true);
    startHome();
    runner->advance(6.1);
    EXPECT_TRUE(splashClosing());
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(HomeTest, WithNetworkAConnectionAttemptThatFailedClosesTheSplashAtOnce) {
    bool connecting = false;
    HomeSceneController::connections.socketOpen = [] { return false; };
    HomeSceneController::connections.socketConnecting = [&] { return connecting; };
    // The attempt has to be seen running first: the start calls this and connecting turns true,
    // and its later fall to false plays the refusal. That comes after about one second, well
    // inside the six-second limit, so the timeout cannot be what closes the splash.
    HomeSceneController::connections.connectSocket = [&] { connecting = true; };
    setOnline(true);
    startHome();
    runner->advance(1);
    EXPECT_FALSE(splashClosing()) << "still trying";
    connecting = false;  // refused
    runner->step(2);
    EXPECT_TRUE(splashClosing());
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(HomeTest, RetriesWaitLongerWhileTheServerKeepsRefusing) {
    struct Case {
        int failed;
        double seconds;
    };
    // The wait is 3 for zero or one failure, then doubles: 6, 12, 24. A fifth failure would give
    // 48 and is capped at 30; the case of 50 checks that the cap still holds where plain doubling
    // would be enormous.
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 6}, Case{3, 12}, Case{4, 24}, Case{5, 30}, Case{50, 30}})
        EXPECT_DOUBLE_EQ(HomeSceneController::retryWait(c.failed), c.seconds) << c.failed;
}

TEST_F(HomeTest, TheServersValidInfoClosesTheSplashEarly) {
    std::function<void()> validInfo;
    HomeSceneController::connections.subscribeValidInfo = [&](std::function<void()> handler) {
        validInfo = std::move(handler);
    };
    LocalPlayer::LoginCount(2);
    setOnline(true);
    startHome();
    ASSERT_TRUE(validInfo);
    runner->advance(1);
    validInfo();
    EXPECT_TRUE(splashClosing());
    // The splash hides 1.5 seconds later and reports the player to the log.
    runner->advance(1.6);
    EXPECT_FALSE(runner->isShown("SplashLoadingHome"));
    EXPECT_NE(logText().find("1player lvl"), std::string::npos);
    EXPECT_NE(logText().find("player balance 10000"), std::string::npos);
    validInfo();  // a second answer changes nothing
    // In total 1 + 1.6 + 6 = 8.6 seconds have now passed, so the six-second limit is behind us and
    // must not bring up a notice after an answer.
    runner->advance(6);
    EXPECT_TRUE(dialogs().empty());
}

int gRegistrations = 0;

// The first call leaves the id empty, so the loop has to try again; the second stores 777 after
// its half second. The counter outlives a test, so a test using this must zero it first.
engine::Task registerSecondTimeLucky() {
    ++gRegistrations;
    co_await engine::WaitSeconds{0.5};
    if (gRegistrations == 2) LocalPlayer::serverID("777");
}

TEST_F(HomeTest, RegistrationIsRetriedEveryThreeSecondsUntilTheServerIdComes) {
    gRegistrations = 0;
    HomeSceneController::connections.RigsterUser = registerSecondTimeLucky;
    setOnline(true);
    startHome();
    EXPECT_EQ(gRegistrations, 1);
    // The three seconds run from the end of an attempt: the first ends at 0.5, so the second
    // starts at 3.5, between the checks at 3.4 and 3.6.
    runner->advance(3.4);
    EXPECT_EQ(gRegistrations, 1);
    runner->advance(0.2);
    EXPECT_EQ(gRegistrations, 2);
    runner->advance(10);
    EXPECT_EQ(gRegistrations, 2);
    EXPECT_EQ(LocalPlayer::serverID(), "777");
}

TEST_F(HomeTest, NoRegistrationWithoutNetworkOrWithAServerId) {
    gRegistrations = 0;
    HomeSceneController::connections.RigsterUser = registerSecondTimeLucky;
    setOnline(false);
    startHome();
    runner->advance(4);
    EXPECT_EQ(gRegistrations, 0);

    LocalPlayer::serverID("55");
    setOnline(true);
    // Loading the scene again starts its loops afresh. The network is on this time, so the stored
    // id alone must hold registration back.
    engine->scenes.loadScene(kHomeSceneName);
    runner->step(2);
    runner->advance(4);
    EXPECT_EQ(gRegistrations, 0);
}

TEST_F(HomeTest, ThePlayerIsIntroducedOnlyThroughAnOpenSocket) {
    std::vector<PlayerIntroduction> sent;
    bool open = false;
    HomeSceneController::connections.socketOpen = [&] { return open; };
    HomeSceneController::connections.sendPlayerInfo = [&](const PlayerIntroduction& p) { sent.push_back(p); };
    LocalPlayer::name("Robin");
    LocalPlayer::balance(777);
    startHome();
    EXPECT_TRUE(sent.empty());

    open = true;
    HomeSceneController::instance->SendPlayerInfo();
    ASSERT_EQ(sent.size(), 1u);
    // Before registration the player goes by a random number from 1 to 99999, the same one the
    // connection introduces.
    const std::string& id = sent[0].server_id;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    EXPECT_GE(std::stoll(id), 1);
    EXPECT_LE(std::stoll(id), 99999);
    EXPECT_EQ(id, CoreSocket::playerInfo().server_id);
    EXPECT_EQ(sent[0].fb_id, "");
    EXPECT_EQ(sent[0].balance, 777);
    EXPECT_EQ(sent[0].level, 1);
    EXPECT_EQ(sent[0].name, "Robin");
    EXPECT_EQ(sent[0].avatar_id, -1);

    // A copy rather than the reference above: the next call pushes into the vector, which may
    // reallocate and leave that reference dangling.
    const std::string first = sent[0].server_id;
    HomeSceneController::instance->SendPlayerInfo();
    EXPECT_EQ(sent.back().server_id, first);

    LocalPlayer::serverID("4321");
    HomeSceneController::instance->SendPlayerInfo();
    EXPECT_EQ(sent.back().server_id, "4321");
}

TEST_F(HomeTest, TheSocketIsReconnectedEveryThreeSecondsUntilTheNetworkGoes) {
    int connects = 0;
    bool open = false;
    HomeSceneController::connections.socketOpen = [&] { return open; };
    HomeSceneController::connections.connectSocket = [&] { ++connects; };
    setOnline(true);
    startHome();
    EXPECT_EQ(connects, 1);
    runner->advance(3.1);
    EXPECT_EQ(connects, 2);
    open = true;
    runner->advance(3);
    EXPECT_EQ(connects, 2);
    open = false;
    setOnline(false);
    // This advance covers the check due at about 9 seconds, which must find the network gone. Were
    // the network restored before that check, the loop would carry on and the count would rise
    // again.
    runner->advance(3);
    setOnline(true);
    runner->advance(9);
    // The loop ended when it found no network and waits for the next visit.
    EXPECT_EQ(connects, 2);
}

TEST_F(HomeTest, TheNetworkButtonsLookOfflineWithoutNetwork) {
    setOnline(false);
    startHome();
    EXPECT_EQ(spriteOf("multiplayermode"), "mode_multiplayer_off");
    EXPECT_EQ(spriteOf("ranking"), "ranking_button_off");
    setOnline(true);
    runner->advance(3.1);
    EXPECT_EQ(spriteOf("multiplayermode"), "mode_multiplayer_on");
    EXPECT_EQ(spriteOf("tournamentmode"), "mode_tournament_on");
}

TEST_F(HomeTest, LosingTheNetworkWithTheMultiplayerLobbyOpenSaysSoOnce) {
    setOnline(true);
    startHome();
    // The server answered, so the splash's own no-network notice stays out of this.
    HomeSceneController::instance->OnValidInfo();
    ASSERT_TRUE(runner->press("multiplayermode"));
    setOnline(false);
    runner->advance(3.1);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"You're disconnected from internet."});
    runner->advance(6);
    EXPECT_EQ(dialogs().size(), 1u);
    ASSERT_TRUE(runner->press("OK"));
    runner->step(1);
    EXPECT_FALSE(home().MultiplayerPanel->isActive);
    EXPECT_FALSE(runner->isShown("MultiplayerLobby"));
}

TEST_F(HomeTest, ComingBackAfterMoreThanAMinuteRebuildsTheScreen) {
    startHome();
    // Counted after the first build, so only later builds matter. The first absence of 30 seconds
    // adds none; the second lasts 31, 61 in all, and its return adds exactly one.
    const int builds = homeBuilds;
    engine->pause(true);
    EXPECT_TRUE(home().allowTimer);
    runner->advance(30);
    engine->pause(false);
    runner->step(1);
    EXPECT_EQ(homeBuilds, builds);
    engine->pause(true);
    runner->advance(31);
    engine->pause(false);
    runner->step(1);
    EXPECT_EQ(homeBuilds, builds + 1);
}

TEST_F(HomeTest, PausingSavesTheProfile) {
    startHome();
    LocalPlayer::balance(24680);
    engine->pause(true);
    EXPECT_EQ(storedText("_balance"), "24680");
}

TEST_F(HomeTest, QuittingStartsTheSessionUpload) {
    int uploads = 0;
    HomeSceneController::connections.UpdateUserSeesion = [&] { ++uploads; };
    startHome();
    // No step runs between this call and the check, so the upload must be started from within
    // quit() itself.
    engine->quit();
    EXPECT_EQ(uploads, 1);
}

}  // namespace
}  // namespace bs::uitest

// Where the home buttons lead: online-only buttons without network, the lobbies, the bonus,
// gifts, watch-a-video, the invitation and the more-games pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/home_fixture.h"
#include "home/home_links.h"
#include "profile/game_rewards.h"

namespace bs::uitest {
namespace {

// Buttons are pressed through the runner or named directly to OnUIButtonClick, and the tests then
// look at which panel opened, which toast appeared and what reached the device. Network state and
// login decide whether a button leads to its panel or to a refusal. Where it matters, a panel is
// checked both by its own isActive and by what is shown on screen, since the two have to agree.
constexpr const char* kNoInternet = "You are Not connected to Internet";

TEST_F(HomeTest, WithoutNetworkTheOnlineButtonsOnlyShowTheToast) {
    setOnline(false);
    startHome();
    // Pairs each button with the panel that must stay hidden while the network is away.
    const struct {
        const char* button;
        const char* panel;
    } online[] = {{"multiplayermode", "MultiplayerLobby"}, {"tournamentmode", "TournamentPanel"},
                  {"gifts", "GiftPanel"},                  {"ranking", "RankPanel"},
                  {"feedback", "FeedbackPanel"},           {"watchvideopanel", "watchVideoPanelParent"}};
    for (const auto& b : online) {
        ASSERT_TRUE(runner->press(b.button)) << b.button;
        EXPECT_EQ(toasts(), std::vector<std::string>{kNoInternet}) << b.button;
        EXPECT_FALSE(runner->isShown(b.panel)) << b.button;
        // The expected list holds exactly one toast, so the previous one has to be gone before the
        // next button is pressed; otherwise a leftover would be read as a second toast.
        runner->advance(2.1);  // the toast has gone
        ASSERT_TRUE(toasts().empty());
    }
    // One click for each of the six buttons: a refused press makes its sound as well.
    EXPECT_EQ(plays("click_button_sound"), 6);

    // The offline tables need no network.
    ASSERT_TRUE(runner->press("offlinemode"));
    EXPECT_TRUE(runner->isShown("SinglePlayerLobby"));
    EXPECT_TRUE(home().SinglePlayerPanel->isActive);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(HomeTest, TheModeButtonsSwitchBetweenTheLobbies) {
    setOnline(true);
    startHome();
    ASSERT_TRUE(runner->press("offlinemode"));
    EXPECT_TRUE(home().SinglePlayerPanel->isActive);

    home().OnUIButtonClick("MultiplayerMode");  // names are taken in any case
    // Each switch checks both sides, the lobby left and the lobby entered. The route runs from
    // single player to multiplayer to tournament and back, so two lobbies open at once would show
    // up at one of the steps.
    EXPECT_FALSE(home().SinglePlayerPanel->isActive);
    EXPECT_TRUE(home().MultiplayerPanel->isActive);
    EXPECT_TRUE(runner->isShown("MultiplayerLobby"));
    EXPECT_FALSE(runner->isShown("SinglePlayerLobby"));

    home().OnUIButtonClick("tournamentmode");
    EXPECT_FALSE(home().MultiplayerPanel->isActive);
    EXPECT_TRUE(home().tournamentPanel->isActive);

    home().OnUIButtonClick("offlinemode");
    EXPECT_TRUE(home().SinglePlayerPanel->isActive);
    EXPECT_FALSE(home().tournamentPanel->isActive);
}

TEST_F(HomeTest, PanelButtonsOpenTheirPanels) {
    // Needed because ranking and feedback are refused without network, as the first test shows.
    setOnline(true);
    startHome();
    const struct {
        const char* button;
        const char* panel;
        const char* close;
    } cases[] = {{"ranking", "RankPanel", "back"},
                 {"feedback", "FeedbackPanel", "back"},
                 {"statistics", "StatisticsPanel", "back"},
                 {"freechips", "FreeChipsPanel", "freechipsclose"},
                 {"rewards", "DailyTaskPanel", "dailytaskback"},
                 {"settings", "SettingsPanel", "settingsback"},
                 {"rules", "RulesPanel", "rulesback"},
                 {"bouns", "BonusPanel", "bonusback"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(runner->press(c.button)) << c.button;
        EXPECT_TRUE(runner->isShown(c.panel)) << c.button;
        // Each panel is closed before the next row starts. Three rows use the same name, "back",
        // so a panel left open could take a press meant for another.
        ASSERT_TRUE(runner->press(c.close)) << c.button;
        EXPECT_FALSE(runner->isShown(c.panel)) << c.button;
    }
}

TEST_F(HomeTest, GiftsNeedAFacebookLogin) {
    // With the network up the no-internet toast is ruled out, so the refusal below can only be
    // about the login.
    setOnline(true);
    startHome();
    ASSERT_TRUE(runner->press("gifts"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Please login to use this feature"});
    EXPECT_FALSE(runner->isShown("GiftPanel"));
}

TEST_F(HomeTest, UnknownButtonsAreLoggedAndTheQuietOnesDoNothing) {
    startHome();
    // The name is lowered before it is looked up, so the log speaks of "jackpot" although
    // "JackPot" was passed.
    home().OnUIButtonClick("JackPot");
    EXPECT_NE(logText().find("could not find button jackpot"), std::string::npos);
    // These two names are known and lead nowhere. The searches below use only the beginning of
    // each name, enough to catch a log line for either.
    home().OnUIButtonClick("spinwheel");
    home().OnUIButtonClick("mystrygift");
    EXPECT_EQ(logText().find("could not find button spin"), std::string::npos);
    EXPECT_EQ(logText().find("could not find button mystry"), std::string::npos);
}

TEST_F(HomeTest, WatchAVideoWithNoVideoReadyShowsTheFailurePanel) {
    setOnline(true);
    startHome();
    ASSERT_TRUE(runner->press("watchvideopanel"));
    EXPECT_TRUE(runner->isShown("earnChipsPanel"));
    EXPECT_FALSE(runner->isShown("failedPanel"));
    // Counted just before the press, so that only the sound of the failure panel adds to it and
    // not one from opening the first panel.
    const int popups = plays("popup");

    // With no video to play, the press goes straight from the offer to the failure panel, without
    // passing the congratulations.
    ASSERT_TRUE(runner->press("watchavideo"));
    EXPECT_FALSE(runner->isShown("earnChipsPanel"));
    EXPECT_FALSE(runner->isShown("congratsPanel"));
    EXPECT_TRUE(runner->isShown("failedPanel"));
    EXPECT_EQ(plays("popup"), popups + 1);

    ASSERT_TRUE(runner->press("closeadspanel"));
    EXPECT_FALSE(runner->isShown("watchVideoPanelParent"));
    EXPECT_GE(plays("buttonclick"), 1);
}

TEST_F(HomeTest, InviteSharesTheStoreLinksAndCountsOneInvitationASecondLater) {
    engine::Settings::set(kStoreAndroidSetting, "https://store.test/android");
    engine::Settings::set(kStoreAppleSetting, "https://store.test/apple");
    startHome();
    // The counter is static and may already hold invitations, so the test compares against this
    // starting value.
    const auto invitesBefore = GameRewards::RewardsTaskVariable.invite;
    ASSERT_TRUE(runner->press("invite"));
    // Stops the test if nothing was shared, since the next line reads the first element.
    ASSERT_EQ(platform->device.shared.size(), 1u);
    // The text is compared whole, with its spaces and line breaks, so any change to the wording or
    // to the order of the two links has to be made here too.
    EXPECT_EQ(platform->device.shared[0],
              "Play Craps\nPlay Brightstake! \n on Android Play store- https://store.test/android  \n"
              " on Apple store- https://store.test/apple ");
    // The share goes out at once but the count waits: unchanged at 0.9 seconds, one higher at 1.1.
    runner->advance(0.9);
    EXPECT_EQ(GameRewards::RewardsTaskVariable.invite, invitesBefore);
    runner->advance(0.2);
    EXPECT_EQ(GameRewards::RewardsTaskVariable.invite, invitesBefore + 1);
}

TEST_F(HomeTest, MoreGamesOpensItsPopUpAndOkClosesIt) {
    startHome();
    ASSERT_TRUE(runner->press("moregames"));
    EXPECT_TRUE(runner->isShown("MoreGamesPop"));
    ASSERT_TRUE(runner->press("ok"));
    runner->step(1);
    EXPECT_FALSE(runner->isShown("MoreGamesPop"));
    // The button only closes the pop-up; no page is opened on the device.
    EXPECT_TRUE(platform->device.opened.empty());
}

TEST_F(HomeTest, LoginWithoutASocialLoginOnlyRedrawsTheHeader) {
    startHome();
    int logins = 0;
    // Set after the start and still called, so the hook is looked up at the press rather than
    // remembered from the start.
    HomeSceneUIHandler::LoginFacebook = [&] { ++logins; };
    // The header was drawn before this change, so only a redraw caused by the button can put
    // "Renamed" there.
    LocalPlayer::name("Renamed");
    ASSERT_TRUE(runner->press("loginfacebook"));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(runner->text("PlayerName"), "Renamed");
}

}  // namespace
}  // namespace bs::uitest

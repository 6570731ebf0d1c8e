// The settings switches, the login row, the links to feedback and rules, the rules page, and
// the rating pop-up's never-ask-again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/rating_pop.h"
#include "home/homescene_feedback.h"
#include "home/settings_panel.h"
#include "metagame/metagame_fixture.h"
#include "presentation/general_fx.h"

namespace bs::uitest {
namespace {

// Works the settings panel, the rules page and the rating pop-up through button presses, and
// checks the profile flags, the drawn labels and the stored text against each other. A switch
// press changes the LocalPlayer flag and the label at once, while SaveLocalPlayer() writes the
// flags to the store. Opening the panel reads the flags afresh. Facebook login and logout go
// through static hooks that a test sets before the press and clears before it ends.
TEST_F(MetagameTest, TheSwitchesFlipTheirSettings) {
    startHome();
    ASSERT_TRUE(runner->press("settings"));
    ASSERT_TRUE(runner->isShown("SettingsPanel"));
    EXPECT_EQ(runner->text("VersionNo"), "V." + platform->device.appVersion());
    EXPECT_FALSE(runner->isShown("Loginpop"));
    EXPECT_FALSE(runner->isShown("ApplLoginBtn"));
    // The accessors share their names with the setters, so a captureless lambda picks the reading
    // form and converts to a plain function pointer.
    const struct {
        const char* button;
        bool (*flag)();
    } cases[] = {{"settingssounds", [] { return LocalPlayer::isSoundEnabled(); }},
                 {"settingsmusic", [] { return LocalPlayer::isMusicEnabled(); }},
                 {"settingsnotifications", [] { return LocalPlayer::isNotificationsEnabled(); }}};
    for (const auto& c : cases) {
        ASSERT_TRUE(c.flag()) << c.button;
        EXPECT_EQ(runner->text(c.button), "ON");
        EXPECT_EQ(spriteOf(c.button), "switch_on");
        ASSERT_TRUE(runner->press(c.button));
        EXPECT_FALSE(c.flag()) << c.button;
        EXPECT_EQ(runner->text(c.button), "OFF");
        EXPECT_EQ(spriteOf(c.button), "switch_off");
    }
    // Music off stops the background music at once; on plays it again.
    EXPECT_TRUE(stopped("bgmusic"));
    // Counted before the press, so plays from the start of the home screen do not matter.
    const int played = plays("bgmusic");
    ASSERT_TRUE(runner->press("settingsmusic"));
    EXPECT_EQ(plays("bgmusic"), played + 1);

    // The next save keeps them.
    LocalPlayer::SaveLocalPlayer();
    EXPECT_EQ(storedText("_sounds"), "False");
    EXPECT_EQ(storedText("_notifications"), "False");
    EXPECT_EQ(storedText("_ismusicenabled"), "True");

    ASSERT_TRUE(runner->press("settingsback"));
    EXPECT_FALSE(runner->isShown("SettingsPanel"));

    // Opened again, the switches show the flags as they are now.
    LocalPlayer::isSoundEnabled(true);
    ASSERT_TRUE(runner->press("settings"));
    EXPECT_EQ(runner->text("settingssounds"), "ON");
    EXPECT_EQ(runner->text("settingsnotifications"), "OFF");
}

TEST_F(MetagameTest, LoginAndFeedbackNeedTheNetwork) {
    startHome();
    ASSERT_TRUE(runner->press("settings"));
    setOnline(false);
    ASSERT_TRUE(runner->press("fblogout"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"You are not connected to Internet"});
    // Waits out the first toast; the next list must hold the feedback message alone, whose
    // spelling differs by a capital.
    runner->advance(2.1);
    ASSERT_TRUE(runner->press("settingsfeedback"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"You are Not connected to Internet"});
    EXPECT_FALSE(runner->isShown("FeedbackPanel"));
    EXPECT_FALSE(runner->isShown("Loginpop"));

    setOnline(true);
    ASSERT_TRUE(runner->press("settingsfeedback"));
    EXPECT_TRUE(runner->isShown("FeedbackPanel"));
    home().Feedbackpanel->Hide();

    // A guest is offered the login pop-up; its Facebook button starts the login and closes.
    EXPECT_TRUE(runner->isShown("LoggedOutLook"));
    int logins = 0;
    // The hook is static and the lambda holds a local by reference, so it has to be cleared before
    // the test returns.
    HomeSceneUIHandler::LoginFacebook = [&logins] { ++logins; };
    ASSERT_TRUE(runner->press("fblogout"));
    ASSERT_TRUE(runner->isShown("Loginpop"));
    ASSERT_TRUE(runner->press("loginpopfacebook"));
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(runner->isShown("SettingsPanel"));
    HomeSceneUIHandler::LoginFacebook = nullptr;

    // Logged in with Facebook: the same button logs out.
    LocalPlayer::isLoggedIn(true);
    LocalPlayer::facebookID("1234");
    int logouts = 0;
    // The hook stands in for the logout and clears the profile itself, so the panel has a guest to
    // show as LOG IN.
    HomeSceneSettings::LogoutFacebook = [&logouts] {
        ++logouts;
        LocalPlayer::isLoggedIn(false);
        LocalPlayer::facebookID("");
    };
    ASSERT_TRUE(runner->press("settings"));
    EXPECT_EQ(runner->text("fblogout"), "LOG OUT");
    EXPECT_FALSE(runner->isShown("LoggedOutLook"));
    ASSERT_TRUE(runner->press("fblogout"));
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"You have logged out"});
    EXPECT_EQ(runner->text("fblogout"), "LOG IN");
    HomeSceneSettings::LogoutFacebook = nullptr;
}

TEST_F(MetagameTest, TheRulesPageOpensFromHomeAndFromSettings) {
    startHome();
    ASSERT_TRUE(runner->press("rules"));
    EXPECT_TRUE(runner->isShown("RulesPanel"));
    EXPECT_TRUE(home().anyPanelOpen());
    ASSERT_TRUE(runner->press("rulesback"));
    EXPECT_FALSE(runner->isShown("RulesPanel"));
    EXPECT_EQ(plays("close_button_sound"), 1);

    ASSERT_TRUE(runner->press("settings"));
    ASSERT_TRUE(runner->press("settingsrules"));
    EXPECT_TRUE(runner->isShown("RulesPanel"));
    // The back key closes every panel.
    pressKey(engine::Key::Escape);
    // The key is taken up by a frame, so one must run before the panels are checked.
    runner->step(1);
    EXPECT_FALSE(runner->isShown("RulesPanel"));
    EXPECT_FALSE(runner->isShown("SettingsPanel"));
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(MetagameTest, AfterDontAskAgainTheRatingPopUpNeverShows) {
    // Level 10 is set before the home screen starts, since the pop-up has to be there right after
    // the start.
    storeLevel(10);
    startHome();
    ASSERT_EQ(runner->findAll("RatingPop").empty(), false);
    ASSERT_TRUE(runner->press("dontaskagain"));
    EXPECT_TRUE(LocalPlayer::WillNotRateApp());
    // Stored by the press itself; the test makes no save after it.
    EXPECT_EQ(storedText("_willnotRate"), "True");
    // Level 10 raised the pop-up above, so its refusal here comes from the flag and not from the
    // level.
    for (const std::int64_t level : {10, 15, 20, 25}) {
        LocalPlayer::level(level);
        EXPECT_FALSE(HomeSceneUIHandler::AskForRating()) << level;
    }
}

}  // namespace
}  // namespace bs::uitest

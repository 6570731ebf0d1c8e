// The home screen's start and header: texts, the bonus countdown, the rating and review
// prompts, the music, and the load-error notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/home_fixture.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"

namespace bs::uitest {
namespace {

// Checks what the home screen shows once started and after updateUI(), which refreshes it without
// a reload. Tests set the static profile and game values before startHome(), because the start
// both reads them and resets some. Two clocks are in play: the bonus countdown follows the pinned
// wall clock, while pop-ups and toasts leave as the runner advances. The rating and review prompts
// remember the next level to ask at, so their outcome depends on stored values as well as on the
// current level.
TEST_F(HomeTest, TheHeaderShowsTheProfile) {
    LocalPlayer::name("Dana");
    LocalPlayer::level(7);
    LocalPlayer::balance(1500000000);
    LocalPlayer::levelProgress(50);
    CrapsGameVar::isBackFromMultiplayer = true;
    CrapsGameVar::isBackfromTournment = true;
    CrapsGameVar::isBackefromPrivateRoom = true;
    startHome();
    EXPECT_EQ(runner->text("PlayerName"), "Dana");
    EXPECT_EQ(runner->text("Playerlevel"), "7");
    EXPECT_EQ(runner->text("PlayerBalance"), "$1.5B");
    EXPECT_FLOAT_EQ(home().PlayerLevelProgress->fillAmount, 0.5f);
    EXPECT_EQ(runner->text("watchVideoText"), "+$5K");
    // A visit that starts from this screen starts with no return flag set.
    EXPECT_FALSE(CrapsGameVar::isBackFromMultiplayer);
    EXPECT_FALSE(CrapsGameVar::isBackfromTournment);
    EXPECT_FALSE(CrapsGameVar::isBackefromPrivateRoom);
    // Not logged in: the login button shows, the gift icon has its logged-out look.
    EXPECT_TRUE(runner->isShown("loginfacebook"));
    EXPECT_TRUE(home().GiftImageSprte[0].shownBy(home().giftImage));
    // No avatar chosen: the game's default portrait.
    EXPECT_EQ(home().PlayerImage->sprite, ui::kDefaultAvatar);
    EXPECT_EQ(home().PlayerImage->color.a, 1.0f);

    // One below a billion is written out in full, where 1500000000 was shortened to $1.5B. The
    // progress of 150 percent would fill the bar to 1.5, so it also checks that the fill is held
    // at 1.
    LocalPlayer::balance(999999999);
    LocalPlayer::level(3);
    LocalPlayer::levelProgress(150);
    home().updateUI();
    EXPECT_EQ(runner->text("PlayerBalance"), "$999999999");
    EXPECT_EQ(runner->text("watchVideoText"), "+$2K");
    EXPECT_LE(home().PlayerLevelProgress->fillAmount, 1.0f);
}

TEST_F(HomeTest, TheAvatarShowsTheBuiltInPictureOfItsIndex) {
    LocalPlayer::AvatarIndex(3);
    startHome();
    EXPECT_EQ(home().PlayerImage->sprite, "avatars/avatar3");
    EXPECT_EQ(home().PlayerImage->color.a, 1.0f);
    // An index no avatar has shows the default portrait rather than failing.
    LocalPlayer::AvatarIndex(99);
    home().updateUI();
    EXPECT_EQ(home().PlayerImage->sprite, ui::kDefaultAvatar);
}

TEST_F(HomeTest, StartResetsThePhaseAndTheGameFlagAndDropsAStaleFacebookPicture) {
    CrapsGameVar::gamePlayIsOnGoing = true;
    CrapsGameVar::ComeOut = false;
    CrapsGameVar::Marker = 8;
    // Like the values above, this differs from what the start must leave behind, so the checks
    // cannot pass on untouched defaults. The start turns -2 into -1, which means no avatar is
    // chosen.
    LocalPlayer::AvatarIndex(-2);
    startHome();
    EXPECT_FALSE(CrapsGameVar::gamePlayIsOnGoing);
    EXPECT_TRUE(CrapsGameVar::ComeOut);
    EXPECT_EQ(CrapsGameVar::Marker, 0);
    EXPECT_EQ(LocalPlayer::AvatarIndex(), -1);
}

TEST_F(HomeTest, ABonusTakenJustUnderTwoHoursAgoCountsDownItsLastSeconds) {
    // 3600 + 3540 + 30 = 7170 seconds ago, which leaves 30 of the 7200 seconds in two hours.
    LocalPlayer::lastBounsTime(now.addSeconds(-(3600 + 59 * 60 + 30)));
    startHome();
    EXPECT_EQ(runner->text("bounstext"), "00:00:30");
    EXPECT_TRUE(home().BounsSprite[1].shownBy(home().bounsButton));
    // The button still takes the press while the bonus is pending; it answers with a toast instead
    // of opening the panel.
    ASSERT_TRUE(runner->press("bouns"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Bouns not available yet"});
    EXPECT_FALSE(runner->isShown("BonusPanel"));

    engine::WallClock::pin(now.addSeconds(29));
    runner->step(1);
    EXPECT_EQ(runner->text("bounstext"), "00:00:01");
    // Ready once the two hours lie in the past.
    engine::WallClock::pin(now.addSeconds(31));
    runner->step(1);
    EXPECT_EQ(runner->text("bounstext"), " ");
    EXPECT_TRUE(home().BounsSprite[0].shownBy(home().bounsButton));
    ASSERT_TRUE(runner->press("bouns"));
    EXPECT_TRUE(runner->isShown("BonusPanel"));
}

TEST_F(HomeTest, TheRatingCheckFollowsTheStoredLevel) {
    // The cases fit one rule: ask when the level is a multiple of five and has reached the stored
    // level, or 10 if nothing readable is stored, then store the level plus five. With 15 stored,
    // level 25 asks and stores 30, counting from the current level and not from the old mark,
    // while 17 neither asks nor changes the key. The text "ten" behaves like an absent key.
    const struct {
        const char* stored;  // nullptr: key absent
        std::int64_t level;
        bool asks;
        const char* after;
    } cases[] = {
        {nullptr, 10, true, "15"}, {"15", 10, false, "15"}, {nullptr, 12, false, "<missing>"},
        {"15", 15, true, "20"},    {"15", 25, true, "30"},  {"15", 17, false, "15"},
        {"20", 15, false, "20"},   {"ten", 10, true, "15"},
    };
    for (const auto& c : cases) {
        if (c.stored)
            prefs->setString(HomeSceneUIHandler::kRatingLevelKey, c.stored);
        else
            prefs->deleteKey(HomeSceneUIHandler::kRatingLevelKey);
        prefs->flush();
        LocalPlayer::level(c.level);
        EXPECT_EQ(HomeSceneUIHandler::AskForRating(), c.asks) << c.level << " " << (c.stored ? c.stored : "-");
        EXPECT_EQ(storedText(HomeSceneUIHandler::kRatingLevelKey), c.after) << c.level;
    }
    // The same absent key and level 10 that asked in the first case, so the refusal can come only
    // from this flag.
    LocalPlayer::WillNotRateApp(true);
    prefs->deleteKey(HomeSceneUIHandler::kRatingLevelKey);
    LocalPlayer::level(10);
    EXPECT_FALSE(HomeSceneUIHandler::AskForRating());
}

TEST_F(HomeTest, TheRatingPopUpShowsOnceAtLevelTenAndNeverAfterDontAskAgain) {
    LocalPlayer::level(10);
    startHome();
    EXPECT_EQ(runner->findAll("RatingPop").size(), 1u);
    EXPECT_EQ(runner->find("RatingPop")->parent(), home().ToastPanel);
    // The first showing moved the stored level to 15, so a refresh at level 10 must not open a
    // second pop-up.
    home().updateUI();
    EXPECT_EQ(runner->findAll("RatingPop").size(), 1u);
    // It leaves by itself after 10 seconds.
    runner->advance(10.1);
    EXPECT_FALSE(runner->isShown("RatingPop"));

    LocalPlayer::level(15);
    home().updateUI();
    ASSERT_TRUE(runner->isShown("RatingPop"));
    ASSERT_TRUE(runner->press("dontaskagain"));
    runner->step(1);
    EXPECT_FALSE(runner->isShown("RatingPop"));
    EXPECT_EQ(storedText("_willnotRate"), "True");
    // Showing at 15 moved the mark to 20, so this level would ask again if the player had not
    // declined for good.
    LocalPlayer::level(20);
    home().updateUI();
    EXPECT_FALSE(runner->isShown("RatingPop"));
}

TEST_F(HomeTest, RateNowOpensTheStorePageAndClosesThreeSecondsLater) {
    engine::Settings::set("store.android", "https://store.test/android");
    LocalPlayer::level(10);
    startHome();
    engine::GameObject* pop = runner->find("RatingPop");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(runner->press("emoji2"));
    const auto* emojis = pop->findDeep("Emojis");
    EXPECT_EQ(emojis->child(2)->get<engine::Image>()->sprite, "emoji_on");
    EXPECT_EQ(emojis->child(3)->get<engine::Image>()->sprite, "emoji_off");
    ASSERT_TRUE(runner->press("rateyes"));
    EXPECT_EQ(platform->device.opened, std::vector<std::string>{"https://store.test/android"});
    // The checks at 2.9 and 3.1 seconds lie far below the pop-up's own ten-second life, so it is
    // the press that closes it.
    runner->advance(2.9);
    EXPECT_TRUE(runner->isShown("RatingPop"));
    runner->advance(0.2);
    EXPECT_FALSE(runner->isShown("RatingPop"));
}

TEST_F(HomeTest, AtLevelSixTheFirstStartAsksForThePlatformReviewOnce) {
    LocalPlayer::level(6);
    startHome();
    EXPECT_EQ(platform->device.reviewRequests, 1);
    // The mark starts at 6, as the test below shows, and asking at level 6 moves it to 9. That is
    // why the second visit at level 6 stays silent.
    EXPECT_EQ(LocalPlayer::ReviewValue(), 9);
    // A second connection to the same database file sees what was really written, not values still
    // held in memory.
    platform::SqlitePreferences other(dbPath().string());
    EXPECT_EQ(other.getInt("reviewValue", 0), 9);
    EXPECT_EQ(other.getString("reviewCheck", ""), "False");

    // The next visit at the same level does not ask again.
    engine->scenes.loadScene(kHomeSceneName);
    runner->step(2);
    EXPECT_EQ(platform->device.reviewRequests, 1);
}

TEST_F(HomeTest, BelowTheReviewLevelNothingIsAsked) {
    LocalPlayer::level(5);
    startHome();
    EXPECT_EQ(platform->device.reviewRequests, 0);
    EXPECT_EQ(LocalPlayer::ReviewValue(), 6);
}

TEST_F(HomeTest, TheMusicFollowsTheMusicSwitch) {
    startHome();
    EXPECT_EQ(plays("bgmusic"), 1);

    // Forgets the first visit's events; otherwise its one play would be counted against the second
    // visit.
    platform->audio.events.clear();
    LocalPlayer::isMusicEnabled(false);
    engine->scenes.loadScene(kHomeSceneName);
    runner->step(2);
    EXPECT_EQ(plays("bgmusic"), 0);
    EXPECT_TRUE(stopped("bgmusic"));
}

TEST_F(HomeTest, ALoadErrorLeftByTheLastSceneIsToldOnceForThreeSeconds) {
    CrapsGameVar::loaderror = true;
    startHome();
    EXPECT_EQ(toasts(), std::vector<std::string>{"Sorry we were unable to connect to server , please try again"});
    // The start clears the flag as it shows the toast, so a later visit does not repeat the
    // message.
    EXPECT_FALSE(CrapsGameVar::loaderror);
    runner->advance(2.9);
    EXPECT_EQ(toasts().size(), 1u);
    runner->advance(0.2);
    EXPECT_TRUE(toasts().empty());
}

}  // namespace
}  // namespace bs::uitest

// The ads through the platform's ad interface with the game's own house ads: the rewarded
// video pays only when it ran to its end, the interstitial's life cycle, the play-time gate,
// and the home screen's watch-a-video offer.
#include <gtest/gtest.h>

#include "services/services_fixture.h"

#include "home/home_scene.h"
#include "home/home_ui_handler.h"
#include "profile/craps_game_var.h"
#include "services/delay_ad_show_handler.h"
#include "services/house_ads.h"

namespace bs::servicestest {
namespace {

struct AdsTest : ServicesTest {
    std::unique_ptr<HouseAds> houseAds;

    void SetUp() override {
        ServicesTest::SetUp();
        engine::Settings::set("ads.video_seconds", "15");
    }
    void TearDown() override {
        ServicesTest::TearDown();
        engine::services().ads = nullptr;
        houseAds.reset();
    }
    void start() {
        houseAds = std::make_unique<HouseAds>();
        engine::services().ads = houseAds.get();
        startServices("http://127.0.0.1:9");
        runner->step(2);
    }
    CoreAdmob& admob() const { return *CoreAdmob::instance; }
    bool overlayShown() const { return runner->isShown(HouseAds::kOverlay); }
};

TEST_F(AdsTest, AVideoWatchedToItsEndPaysByLevel) {
    start();
    for (const auto& [level, paid] : {std::pair{5, 2000}, std::pair{6, 5000}}) {
        LocalPlayer::level(level);
        LocalPlayer::balance(1000);
        ASSERT_TRUE(admob().checkRewarded());
        admob().ShowRewardedVideo();
        runner->step(1);
        ASSERT_TRUE(overlayShown());
        EXPECT_FALSE(admob().checkRewarded());
        runner->advance(14.9);
        EXPECT_EQ(runner->text(HouseAds::kCountdown), "Reward in 1 s");
        runner->advance(0.2);
        EXPECT_EQ(runner->text(HouseAds::kCountdown), "Reward earned!");
        EXPECT_EQ(LocalPlayer::balance(), 1000);  // paid when the player closes it
        ASSERT_TRUE(runner->press(HouseAds::kCloseButton));
        runner->step(2);
        EXPECT_FALSE(overlayShown());
        EXPECT_EQ(LocalPlayer::balance(), 1000 + paid) << level;
        EXPECT_EQ(storedText("_balance"), std::to_string(1000 + paid));
        // The next video is loading straight away.
        EXPECT_TRUE(admob().checkRewarded());
    }
}

TEST_F(AdsTest, AVideoClosedEarlyPaysNothingAndTheNextOneLoads) {
    start();
    LocalPlayer::balance(1000);
    admob().ShowRewardedVideo();
    runner->step(1);
    runner->advance(10);
    ASSERT_TRUE(runner->press(HouseAds::kCloseButton));
    runner->step(2);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(LocalPlayer::balance(), 1000);
    EXPECT_TRUE(admob().checkRewarded());
}

TEST_F(AdsTest, WithoutAVideoAShowLoadsOneInstead) {
    engine::Settings::set("ads.enabled", "0");
    start();
    EXPECT_FALSE(admob().checkRewarded());
    admob().ShowRewardedVideo();
    runner->step(2);
    EXPECT_FALSE(overlayShown());
    // The ad network has inventory again: the next show request loads, the one after shows.
    houseAds->enabled = true;
    admob().ShowRewardedVideo();
    runner->step(1);
    EXPECT_FALSE(overlayShown());
    admob().ShowRewardedVideo();
    runner->step(1);
    EXPECT_TRUE(overlayShown());
}

TEST_F(AdsTest, AnInterstitialIsShownOnceDismissedAtOnceAndTheNextIsRequestedOnlyOnShow) {
    start();
    EXPECT_EQ(admob().interstitialRequests(), 1);
    EXPECT_TRUE(admob().hasInterstitial());
    admob().ShowInterstitialAds();
    runner->step(1);
    ASSERT_TRUE(overlayShown());
    ASSERT_TRUE(runner->press(HouseAds::kCloseButton));
    runner->step(2);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(admob().hasInterstitial());
    EXPECT_EQ(admob().interstitialRequests(), 1);
    // None held: the show request makes a new one and shows nothing this time.
    admob().ShowInterstitialAds();
    runner->step(1);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(admob().interstitialRequests(), 2);
    admob().ShowInterstitialAds();
    runner->step(1);
    EXPECT_TRUE(overlayShown());
}

TEST_F(AdsTest, TwoShowsWhileNoneLoadsEachRequestOneAndShowNothing) {
    engine::Settings::set("ads.enabled", "0");
    start();
    EXPECT_FALSE(admob().hasInterstitial());  // the failed load destroyed it
    admob().ShowInterstitialAds();
    runner->step(1);
    admob().ShowInterstitialAds();
    runner->step(1);
    EXPECT_EQ(admob().interstitialRequests(), 3);
    EXPECT_FALSE(overlayShown());
}

TEST_F(AdsTest, AnInterstitialIsDueAfterEach150SecondsOfUnbrokenPlay) {
    start();
    CrapsGameVar::canShowAd = false;
    CrapsGameVar::gamePlayIsOnGoing = true;
    runner->advance(149);
    EXPECT_FALSE(CrapsGameVar::canShowAd);
    // Leaving the table at 149 seconds starts the count again.
    CrapsGameVar::gamePlayIsOnGoing = false;
    runner->step(1);
    EXPECT_EQ(DelayAdShowHandler::Instance->timer, 0);
    CrapsGameVar::gamePlayIsOnGoing = true;
    runner->advance(149);
    EXPECT_FALSE(CrapsGameVar::canShowAd);
    runner->advance(1.1);
    EXPECT_TRUE(CrapsGameVar::canShowAd);
    EXPECT_LT(DelayAdShowHandler::Instance->timer, 1);
    // The gate outlives scene changes.
    engine->scenes.loadScene(kScene);
    runner->step(2);
    EXPECT_NE(DelayAdShowHandler::Instance, nullptr);
    CrapsGameVar::gamePlayIsOnGoing = false;
}

// The home screen's offer: the panel, the video, and the congratulations with the amount.
TEST_F(AdsTest, TheHomeOfferPaysAWatchedVideoAndShowsTheAmount) {
    houseAds = std::make_unique<HouseAds>();
    engine::services().ads = houseAds.get();
    engine->scenes.registerScene(kHomeSceneName, [](engine::Scene& scene) {
        buildHomeScene(scene);
        if (!CoreWebAPI::instance) app::makeRunServices();
    });
    engine->scenes.loadScene(kHomeSceneName);
    runner->step(3);
    LocalPlayer::level(3);
    const std::int64_t before = LocalPlayer::balance();
    ASSERT_TRUE(runner->press("watchvideopanel"));
    runner->step(1);
    ASSERT_TRUE(runner->press("watchavideo"));
    runner->step(1);
    ASSERT_TRUE(overlayShown());
    runner->advance(15.1);
    ASSERT_TRUE(runner->press(HouseAds::kCloseButton));
    runner->step(2);
    EXPECT_EQ(LocalPlayer::balance(), before + 2000);
    EXPECT_TRUE(runner->isShown("congratsPanel"));
    EXPECT_FALSE(runner->isShown("earnChipsPanel"));
    EXPECT_EQ(runner->text("RewardAmountDisplay"), "$2000 Chips!");
    EXPECT_EQ(runner->text("RewardAmountLine"), "$ 2000 Chips!");
    EXPECT_NE(runner->text("PlayerBalance").find("12"), std::string::npos);
}

}  // namespace
}  // namespace bs::servicestest

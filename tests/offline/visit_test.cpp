// A whole visit through the widgets, from the start-up screen to the home screen and back:
// every chip is accounted for, and the profile on disk holds the balance in memory.
#include "offline_fixture.h"

#include <nlohmann/json.hpp>

#include "home/home_scene.h"
#include "offline/autoplay.h"
#include "presentation/startup_scene.h"

namespace bs::offlinetest {
namespace {

struct VisitTest : OfflineTest {
    void SetUp() override {
        OfflineTest::SetUp();
        LocalPlayer::isInitialized = false;
        engine->scenes.registerScene(kStartupScene, buildStartupScene);
        engine->scenes.registerScene(kHomeSceneName, buildHomeScene, 10);
        engine->scenes.loadScene(kStartupScene);
    }
};

TEST_F(VisitTest, AutoplayKeepsEveryChip) {
    AutoplayOptions options;
    options.rounds = 12;
    options.seed = 5;
    const AutoplaySummary summary = runAutoplay(*runner, options);
    ASSERT_TRUE(summary.error.empty()) << summary.error;
    EXPECT_EQ(summary.rounds, 12);
    EXPECT_EQ(summary.rolls, 12);
    EXPECT_GT(summary.staked, 0);
    EXPECT_TRUE(summary.money_adds_up) << summary.toJson();
    EXPECT_EQ(summary.final_balance, summary.start_balance - summary.lost + summary.winnings + summary.bonuses);
    EXPECT_EQ(summary.final_balance, summary.start_balance - summary.staked + summary.returned + summary.bonuses);
    EXPECT_EQ(storedText("_balance"), std::to_string(summary.final_balance));
    EXPECT_EQ(engine->activeScene().name(), kHomeSceneName);

    const auto json = nlohmann::json::parse(summary.toJson());
    for (const char* key : {"start_balance", "final_balance", "staked", "returned", "bonuses", "rounds", "rolls", "level"})
        EXPECT_TRUE(json.contains(key)) << key;
}

// A level gained during the visit pays its bonus into the seat, and it reaches the profile
// with the rest of the seat's chips.
TEST_F(VisitTest, LevelUpBonusIsPartOfTheBalance) {
    engine->scenes.loadScene(kStartupScene);
    runner->step(2);
    // The start-up routine has loaded the profile; let the first roll finish level 1.
    ASSERT_TRUE(LocalPlayer::isInitialized);
    LocalPlayer::levelProgress(99.9f);
    AutoplayOptions options;
    options.rounds = 3;
    options.seed = 9;
    const AutoplaySummary summary = runAutoplay(*runner, options);
    ASSERT_TRUE(summary.error.empty()) << summary.error;
    EXPECT_GE(summary.bonuses, 2500);
    EXPECT_EQ(summary.level, 2);
    EXPECT_TRUE(summary.money_adds_up) << summary.toJson();
}

}  // namespace
}  // namespace bs::offlinetest

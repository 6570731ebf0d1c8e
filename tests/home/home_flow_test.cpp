// From the home screen to an offline table: the lobby, a locked table, an open one, the load.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "home/home_fixture.h"

namespace bs::uitest {
namespace {

TEST_F(HomeTest, ThePlayerWalksFromHomeToTheOfflineTable) {
    LocalPlayer::level(3);
    LocalPlayer::balance(12500);
    setOnline(false);
    startHome();
    EXPECT_EQ(plays("bgmusic"), 1);

    ASSERT_TRUE(runner->press("offlinemode"));
    EXPECT_EQ(runner->text("Balance"), "12.5K");
    // The lobby's toast appears in the home screen's toast panel.
    ASSERT_TRUE(runner->press("table2"));
    ASSERT_EQ(toasts(), std::vector<std::string>{"Table is locked as your level is less than 4"});
    EXPECT_EQ(runner->find("Toast")->parent(), home().ToastPanel);

    ASSERT_TRUE(runner->press("table1"));
    EXPECT_TRUE(runner->isShown("LoadingScreenbar"));
    EXPECT_TRUE(stopped("bgmusic"));
    EXPECT_EQ(CrapsGameVar::joinedUpperLimit, 10000);
    EXPECT_EQ(CrapsGameVar::ChipValue, (std::array<std::int64_t, 4>{20, 50, 100, 200}));
    ASSERT_TRUE(runner->runUntil([&] { return offlineTableStarts == 1; }, 2));
    EXPECT_EQ(engine->activeScene().name(), kOfflineTableScene);
    EXPECT_EQ(HomeSceneUIHandler::Instance, nullptr);
}

TEST_F(HomeTest, AStuckTableLoadCanBeClosedAfterTenSeconds) {
    startHome();
    home().SinglePlayerPanel->LoadingScreen->setActive(true);
    runner->advance(9.9);
    EXPECT_FALSE(runner->isShown("closeButton"));
    runner->advance(0.2);
    ASSERT_TRUE(runner->press("closeButton"));
    EXPECT_FALSE(runner->isShown("LoadingScreenbar"));
}

}  // namespace
}  // namespace bs::uitest

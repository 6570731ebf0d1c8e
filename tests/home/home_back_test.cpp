// The back key: it closes open panels, or asks whether to leave the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/home_fixture.h"

namespace bs::uitest {
namespace {

constexpr const char* kExitQuestion = "Are you sure you want to exit?";

TEST_F(HomeTest, BackWithAPanelOpenClosesThePanelsAndAsksNothing) {
    startHome();
    ASSERT_TRUE(runner->press("settings"));
    ASSERT_TRUE(runner->press("offlinemode"));
    ASSERT_TRUE(home().anyPanelOpen());
    pressKey(engine::Key::Escape);
    EXPECT_FALSE(home().SettingsPanel->isActive);
    EXPECT_FALSE(home().SinglePlayerPanel->isActive);
    EXPECT_FALSE(runner->isShown("SettingsPanel"));
    EXPECT_FALSE(runner->isShown("SinglePlayerLobby"));
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(HomeTest, BackWithNothingOpenAsksOnceAndNoStays) {
    setOnline(true);  // no splash notice in the way
    startHome();
    pressKey(engine::Key::Escape);
    EXPECT_EQ(dialogs(), std::vector<std::string>{kExitQuestion});
    // A second press does not stack another question.
    pressKey(engine::Key::Escape);
    EXPECT_EQ(dialogs().size(), 1u);
    ASSERT_TRUE(runner->press("no"));
    runner->step(1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(engine->quitRequested());
    // Left alone, the question goes after 7 seconds and the game stays.
    pressKey(engine::Key::Escape);
    runner->advance(7.1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(engine->quitRequested());
}

TEST_F(HomeTest, YesSavesTheProfileAndQuits) {
    startHome();
    bool toldToQuit = false;
    struct QuitWatch : engine::Behaviour<QuitWatch> {
        bool* seen = nullptr;
        void onApplicationQuit() override { *seen = true; }
    };
    engine::GameObject::create("QuitWatch")->addWith<QuitWatch>([&](QuitWatch& w) { w.seen = &toldToQuit; });
    LocalPlayer::balance(43210);
    pressKey(engine::Key::Escape);
    ASSERT_TRUE(runner->press("yes"));
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_TRUE(toldToQuit);
    EXPECT_EQ(storedText("_balance"), "43210");
}

}  // namespace
}  // namespace bs::uitest

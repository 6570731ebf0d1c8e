// The single-player lobby: tables opened by level, the locked-table toast, and joining a table.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "offline/singleplayer_lobby.h"
#include "offline_ui/ui_fixture.h"
#include "presentation/general_fx.h"
#include "presentation/loading_screens.h"
#include "presentation/progress_screen_builders.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"

namespace bs::uitest {
namespace {

using engine::GameObject;

// Exercises the lobby from showing the tables for a player's level to joining one. Display shows
// the stored level and balance; a click on a table then either raises a toast or copies that
// table's limit and chips into CrapsGameVar and starts a scene load. The offline table scene is
// replaced by a callback that only sets tableStarted, so a join ends there. Tables are numbered
// from 0, in the same order as the scroll content's children and the catalogue arrays.
struct LobbyTest : UiTest {
    HomeScenesingleplayerLobby* lobby = nullptr;
    LoadingScreenbar* bar = nullptr;
    bool tableStarted = false;

    void SetUp() override {
        UiTest::SetUp();
        engine->scenes.registerScene(kOfflineTableScene, [this](engine::Scene&) { tableStarted = true; });
        GameObject* canvas = ui::makeCanvas();
        makeGeneralFX();
        lobby = buildSinglePlayerLobby(canvas);
        bar = makeLoadingScreenbar(canvas);
        lobby->LoadingScreen = bar->gameObject();
        lobby->ToastPanel = GameObject::create("ToastPanel", canvas);
        runner->step(1);
    }

    // The level goes in before Display, which brings the tables' looks into line with it.
    void open(std::int64_t level) {
        LocalPlayer::level(level);
        lobby->Display();
        runner->step(1);
    }

    // Which tables show their open look.
    std::vector<bool> openLooks() const {
        std::vector<bool> out;
        for (int i = 0; i < kSinglePlayerTableCount; ++i) {
            const auto* image = lobby->ScrollContentLobby->child(i)->get<engine::Image>();
            out.push_back(lobby->lobbyRoomONsprite[static_cast<std::size_t>(i)].shownBy(image));
        }
        return out;
    }
};

// openUpTo(1) gives true for tables 0 and 1 and false for the rest.
std::vector<bool> openUpTo(int lastOpen) {
    std::vector<bool> out;
    for (int i = 0; i < kSinglePlayerTableCount; ++i) out.push_back(i <= lastOpen);
    return out;
}

TEST_F(LobbyTest, LooksFollowTheLevel) {
    // The levels sit on both sides of an opening: 3 leaves table 2 closed and 4 opens it, 49
    // leaves table 10 closed and 50 opens it.
    const struct {
        std::int64_t level;
        int lastOpen;
    } cases[] = {{1, 0}, {3, 1}, {4, 2}, {49, 9}, {50, 10}};
    for (const auto& c : cases) {
        open(c.level);
        EXPECT_EQ(openLooks(), openUpTo(c.lastOpen)) << "level " << c.level;
    }
    // The caption of a locked table says when it opens.
    open(3);
    // The loop ended at level 50, so this also shows that a table locks again after having been
    // open.
    EXPECT_EQ(runner->find("table2")->find("Status")->get<engine::Text>()->text, "UNLOCKS AT LEVEL 4");
    EXPECT_EQ(runner->find("table1")->find("Status")->get<engine::Text>()->text, "PLAY");
    // A padlock marks the tables that stay closed.
    EXPECT_TRUE(runner->find("table2")->find("Lock")->activeSelf());
    EXPECT_FALSE(runner->find("table1")->find("Lock")->activeSelf());
}

TEST_F(LobbyTest, DisplayShowsTheBalanceShortAndHideCloses) {
    LocalPlayer::balance(2500000);
    open(1);
    EXPECT_TRUE(lobby->isActive);
    EXPECT_EQ(runner->text("Balance"), "2.5M");
    ASSERT_TRUE(runner->press("lobbyclose"));
    EXPECT_FALSE(lobby->isActive);
    EXPECT_FALSE(runner->isShown("SinglePlayerLobby"));
    EXPECT_EQ(plays("close_button_sound"), 1);
}

TEST_F(LobbyTest, LockedTableShowsTheToastAndLoadsNothing) {
    open(3);
    ASSERT_TRUE(runner->press("table2"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Table is locked as your level is less than 4"});
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // Time has to pass before the next check, since a load would reach the scene callback only
    // some frames after the click.
    runner->advance(1);
    EXPECT_FALSE(tableStarted);
    // The toast goes after its 2 seconds.
    runner->advance(1.1);
    // By now 1 + 1.1 = 2.1 seconds have gone by since the click.
    EXPECT_TRUE(toasts().empty());
}

TEST_F(LobbyTest, JoiningTableFourSetsTheTableAndLoadsTheOfflineScene) {
    // These are the values of a round in progress with the marker on 6, so the join has something
    // to reset.
    CrapsGameVar::ComeOut = false;
    CrapsGameVar::Marker = 6;
    open(11);
    ASSERT_TRUE(runner->press("table4"));

    EXPECT_EQ(CrapsGameVar::SinglePlayerTableno, 4);
    EXPECT_EQ(CrapsGameVar::joinedUpperLimit, 500000);
    EXPECT_EQ(CrapsGameVar::ChipValue, (std::array<std::int64_t, 4>{100, 500, 1000, 5000}));
    EXPECT_TRUE(CrapsGameVar::ComeOut);
    EXPECT_EQ(CrapsGameVar::Marker, 0);
    EXPECT_TRUE(stopped("bgmusic"));
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_NE(logText().find("Reached Here1"), std::string::npos);

    // The bar follows the load until the table scene takes over.
    runner->step(3);
    EXPECT_GT(CrapsGameVar::RealtimeLoadingPercentage, 0.0f);
    // The load spans several frames, so the run goes on until the scene callback fires, with 2
    // seconds as the limit.
    EXPECT_TRUE(runner->runUntil([&] { return tableStarted; }, 2));
    EXPECT_EQ(engine->activeScene().name(), kOfflineTableScene);
}

TEST_F(LobbyTest, EveryTableGivesItsOwnLimitAndChips) {
    open(50);
    // The first two tables and the last one, all open at level 50.
    for (int i : {0, 1, 10}) {
        lobby->TableJoinClick(i);
        EXPECT_EQ(CrapsGameVar::joinedUpperLimit, HomeScenesingleplayerLobby::roomMaxlimit[static_cast<std::size_t>(i)]);
        EXPECT_EQ(CrapsGameVar::ChipValue, HomeScenesingleplayerLobby::tableChipValues[static_cast<std::size_t>(i)]);
    }
    // The loop compares against the catalogue itself; these written-out chips of table 10, joined
    // last, would also catch a change in the catalogue.
    EXPECT_EQ(CrapsGameVar::ChipValue, (std::array<std::int64_t, 4>{500000, 1000000, 5000000, 10000000}));
}

TEST_F(LobbyTest, ATableNumberOutsideTheCatalogueIsIgnored) {
    open(50);
    lobby->TableJoinClick(11);
    // Cast to size_t, -1 would become a huge index, so the range has to be checked before an array
    // is read.
    lobby->TableJoinClick(-1);
    // Zero is what the reset in SetUp left, so neither call got as far as setting a limit.
    EXPECT_EQ(CrapsGameVar::joinedUpperLimit, 0);
    EXPECT_TRUE(toasts().empty());
    EXPECT_NE(logText().find("single-player lobby: no table 11"), std::string::npos);
}

}  // namespace
}  // namespace bs::uitest

// The tables' interface as the window's renderer lays it out, at 16:9 (1280 x 720) and at 4:3
// (1024 x 768), in the betting view with chips down and in the view of the whole table: no two labels' ink
// overlaps, so no caption, amount or total is drawn over another. The frames go to PNG files
// for a look (<build>/tests/mptable/label-shots/).
#include <gtest/gtest.h>

#include "offline_ui/ui_fixture.h"
#include "support/label_ink.h"
#include "support/offscreen_shots.h"

#include "multiplayer/net/core_socket.h"
#include "multiplayer/table/multiplayer_scene.h"
#include "offline/offline_controller.h"
#include "offline/offline_manager.h"
#include "offline/offline_scene.h"
#include "offline/singleplayer_lobby.h"
#include "table/round_tally.h"
#include "presentation/loading_screens.h"
#include "table/craps_table.h"
#include "table/seat_table.h"

namespace bs {
namespace {

using engine::GameObject;

struct TableLabelsTest : uitest::UiTest, testsupport::OffscreenShots {
    void SetUp() override {
        UiTest::SetUp();
        openDrawing(BS_SOURCE_DIR "/assets");
    }
    void TearDown() override {
        closeDrawing();
        UiTest::TearDown();
    }

    void openTable(const char* scene, void (*build)(engine::Scene&)) {
        engine->scenes.registerScene(scene, build);
        engine->scenes.loadScene(scene);
        runner->step(3);
        runner->advance(2);
        for (GameObject* g : runner->findAll("LoadingScreenGameScene")) g->setActive(false);
        runner->step(1);
    }

    void check(const std::string& shot) {
        for (const engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{1024, 768}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
            engine->screenSize = size;
            runner->step(2);
            // The check has labels to look at: the chips' values, the seat's figures, the buttons.
            if (builder->textAvailable()) {
                EXPECT_GT(testsupport::labelInks(*engine, *builder, size).size(), 10u);
            }
            EXPECT_EQ(testsupport::overlappingLabels(testsupport::labelInks(*engine, *builder, size)),
                      std::vector<std::string>{});
        }
        shootAt(*engine, "label-shots", shot);
    }

    void putChips() {
        CrapsTable3D* table = Craps_Offline3DTable::instance ? static_cast<CrapsTable3D*>(Craps_Offline3DTable::instance)
                                                             : Craps_SceneTable3D::instance;
        ASSERT_NE(table, nullptr);
        for (const char* line : {"passline", "field", "big6", "prop7"}) table->placeLocalBet.emit(line, 50);
        runner->advance(1);
    }
};

TEST_F(TableLabelsTest, TheOfflineTablesLabelsNeverOverlap) {
    openTable(kOfflineTableScene, buildOfflineTableScene);
    putChips();
    check("offline-bets");
    // The whole table, with the top bar's BACK and PAYOUTS on their backdrop and the longest
    // net gain the label may show.
    Craps_Offline3DManager::instance->startCameraSwitch(CameraViews::AnimationView);
    runner->advance(3);
    Craps_Offline3DController* round = Craps_Offline3DController::instance;
    ASSERT_NE(round, nullptr);
    round->NetGain->setActive(true);
    round->NetGainText->text = tally::netGainText(999'990'000, 0);
    check("offline-table");
}

TEST_F(TableLabelsTest, TheOnlineTablesLabelsNeverOverlap) {
    openTable(kMultiplayerTableScene, buildMultiplayerTableScene);
    check("online-bets");
}

}  // namespace
}  // namespace bs

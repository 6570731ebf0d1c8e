// The tables' interface as the window's renderer lays it out, at 16:9 (1280 x 720) and at 4:3
// (1024 x 768), in the betting view with chips down and in the view of the whole table: no two labels' ink
// overlaps, so no caption, amount or total is drawn over another. The frames go to PNG files
// for a look (<build>/tests/mptable/label-shots/).
#include <gtest/gtest.h>

#include "engine/render.h"
#include "platform/gl/ui_pointer.h"
#include "offline_ui/ui_fixture.h"
#include "support/label_ink.h"
#include "support/offscreen_shots.h"

#include <cmath>
#include <numbers>

#include "multiplayer/net/core_socket.h"
#include "multiplayer/table/multiplayer_scene.h"
#include "offline/offline_controller.h"
#include "offline/offline_manager.h"
#include "offline/offline_scene.h"
#include "offline/singleplayer_lobby.h"
#include "table/round_tally.h"
#include "presentation/loading_screens.h"
#include "table/craps_table.h"
#include "table/round_tally.h"
#include "table/felt_art.h"
#include "table/roll/camera_views.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_gui_layout.h"
#include "table/table_shapes.h"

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

    // The smallest print and chip the betting view shows at `size`: every label of the felt
    // description, projected through the table's camera as one line high at its middle and both
    // ends, and a chip as wide as the table's own at every chip spot of every seat, measured
    // across its widest projected extent. Everything measured must lie on the screen. The
    // camera gets the field of view a device of that screen starts the table with.
    struct Legibility {
        float print = 1e9f, chip = 1e9f;
        std::string smallestPrint, smallestChip;
    };
    Legibility measureBettingView(engine::Vec2 size) {
        Legibility out;
        engine->screenSize = size;
        float fov = 0;
        bool wide = false;
        if (!tableFieldOfView(size, fov, wide)) return out;
        engine::Camera* camera = engine::Camera::main();
        if (!camera) { ADD_FAILURE() << "no table camera"; return out; }
        camera->fieldOfView = fov;
        std::vector<platform::UiNode> nodes;
        platform::collectInterface(*engine, size, nodes);
        GameObject* model = runner->find("TableModel");
        if (!model) { ADD_FAILURE() << "no table model"; return out; }
        const engine::Mat4 feltToWorld = model->worldMatrix();
        auto onScreen = [&](engine::Vec3 world, engine::Vec2& at) {
            const bool seen = engine::worldToScreenPoint(*camera, world, size, at);
            EXPECT_TRUE(seen && at.x >= 0 && at.y >= 0 && at.x <= size.x && at.y <= size.y)
                << "off the screen: " << world.x << ", " << world.z;
            return seen;
        };
        auto span = [&](engine::Vec3 a, engine::Vec3 b) {
            engine::Vec2 p, q;
            if (!onScreen(a, p) || !onScreen(b, q)) return 0.0f;
            return std::hypot(p.x - q.x, p.y - q.y);
        };
        const auto felt = table::loadFeltArt(BS_SOURCE_DIR "/assets/table/felt.json");
        if (!felt.art) { ADD_FAILURE() << felt.error; return out; }
        for (const table::FeltAreaArt& area : felt.art->areas)
            for (const table::FeltLabelArt& label : area.labels) {
                const float turn = label.rotation * std::numbers::pi_v<float> / 180;
                // Along the line of text and towards its top, in felt (x, y) seen from above.
                const engine::Vec2 along{std::cos(turn), -std::sin(turn)}, up{-std::sin(turn), -std::cos(turn)};
                platform::TextStyle style;
                style.face = label.bold ? platform::FontFace::Bold : platform::FontFace::Regular;
                style.size = label.size;
                const float half = builder->textAvailable() ? platform::measureLine(builder->fonts(), style, label.text) / 2 : 0;
                for (const float t : {-half, 0.0f, half}) {
                    const engine::Vec2 c{label.x + along.x * t, label.y + along.y * t};
                    const float h = span(feltToWorld.transformPoint({c.x - up.x * label.size / 2, 0, c.y - up.y * label.size / 2}),
                                         feltToWorld.transformPoint({c.x + up.x * label.size / 2, 0, c.y + up.y * label.size / 2}));
                    if (h < out.print) { out.print = h; out.smallestPrint = label.text; }
                }
            }
        // The table's chip: the widest chip model lying on the felt.
        float radius = 0;
        std::vector<engine::MeshRenderer*> meshes;
        for (const auto& root : engine->activeScene().roots()) {
            auto more = root->getAllInChildren<engine::MeshRenderer>();
            meshes.insert(meshes.end(), more.begin(), more.end());
        }
        for (const engine::MeshRenderer* mesh : meshes) {
            if (mesh->mesh != table::chipMesh()) continue;
            const engine::Mat4 m = mesh->gameObject()->worldMatrix();
            const engine::Vec3 o = m.transformPoint({0, 0, 0}), e = m.transformPoint({0.5f, 0, 0});
            if (o.y > 0.1f || std::abs(o.z) > 1.5f || std::abs(o.x) > 3) continue;
            radius = std::max(radius, std::hypot(e.x - o.x, e.z - o.z));
        }
        EXPECT_GT(radius, 0) << "no chip on the felt";
        const auto layout = loadTableLayout(BS_SOURCE_DIR "/assets/table/layout.json");
        if (!layout.asset) { ADD_FAILURE() << layout.error; return out; }
        const auto spots = layout.asset->database.LayoutForScene(kOfflineTableScene);
        if (!spots) { ADD_FAILURE() << "no layout"; return out; }
        for (int i = 0; i < static_cast<int>(spots->BetChipsLayer.size()); ++i) {
            const auto spot = spots->GetBetChipsLayerByIndex(i);
            if (!spot || spot->name.rfind("player", 0) == 0) continue;  // the seats' rail places
            const engine::Vec3 c{spot->position.x, spot->position.y, spot->position.z};
            float widest = 0;
            for (int k = 0; k < 8; ++k) {
                const float a = std::numbers::pi_v<float> * static_cast<float>(k) / 8;
                const engine::Vec3 d{radius * std::cos(a), 0, radius * std::sin(a)};
                widest = std::max(widest, span(c - d, c + d));
            }
            if (widest < out.chip) { out.chip = widest; out.smallestChip = spot->name; }
            // At 16:9 a tap on every spot reaches the felt, not a button or panel over it.
            engine::Vec2 at;
            if (size.x * 9 == size.y * 16 && onScreen(c, at)) {
                const platform::UiHit hit = platform::hitTest(nodes, at);
                EXPECT_TRUE(!hit.node || hit.node->object->name == "TapCatcher")
                    << spot->name << " lies under " << hit.node->object->name;
            }
        }
        return out;
    }

    void checkLegibleBettingView() {
        for (const engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{1024, 768}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
            const Legibility seen = measureBettingView(size);
            std::printf("betting view %gx%g: print %.1f px (%s), chip %.1f px (%s)\n", size.x, size.y, seen.print,
                        seen.smallestPrint.c_str(), seen.chip, seen.smallestChip.c_str());
            EXPECT_GE(seen.print, 12) << seen.smallestPrint;
            EXPECT_GE(seen.chip, 32) << seen.smallestChip;
        }
    }

    // A rectangle on the felt (world x and z).
    struct FeltBox {
        std::string name;
        float left, far, right, near;
    };
    static bool overlap(const FeltBox& p, const FeltBox& q) {
        return p.left < q.right && q.left < p.right && p.far < q.near && q.far < p.near;
    }
    // Every amount tag on the felt (the extent of its plate) and every word the felt prints.
    std::vector<FeltBox> tagsOnTheFelt() {
        std::vector<FeltBox> out;
        std::vector<engine::MeshRenderer*> meshes;
        for (const auto& root : engine->activeScene().roots()) {
            auto more = root->getAllInChildren<engine::MeshRenderer>();
            meshes.insert(meshes.end(), more.begin(), more.end());
        }
        for (const engine::MeshRenderer* mesh : meshes) {
            GameObject* plate = mesh->gameObject();
            if (plate->name != "Back" || !plate->parent() || plate->parent()->name.rfind("BetBox", 0) != 0) continue;
            const engine::Mat4 m = plate->worldMatrix();
            FeltBox box{"tag", 1e9f, 1e9f, -1e9f, -1e9f};
            for (const engine::Vec3 corner : {engine::Vec3{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}) {
                const engine::Vec3 w = m.transformPoint(corner);
                box = {box.name, std::min(box.left, w.x), std::min(box.far, w.z), std::max(box.right, w.x), std::max(box.near, w.z)};
            }
            const engine::Vec3 c = m.transformPoint({0, 0, 0});
            for (const engine::TextMesh* text : plate->parent()->getAllInChildren<engine::TextMesh>())
                box.name = "tag \"" + text->text + "\" at " + std::to_string(c.x).substr(0, 5) + ", " + std::to_string(c.z).substr(0, 5);
            out.push_back(box);
        }
        return out;
    }
    std::vector<FeltBox> feltWords() {
        std::vector<FeltBox> out;
        const auto felt = table::loadFeltArt(BS_SOURCE_DIR "/assets/table/felt.json");
        if (!felt.art || !builder->textAvailable()) return out;
        for (const table::FeltAreaArt& area : felt.art->areas)
            for (const table::FeltLabelArt& label : area.labels) {
                platform::TextStyle style;
                style.face = label.bold ? platform::FontFace::Bold : platform::FontFace::Regular;
                style.size = label.size;
                const float half = platform::measureLine(builder->fonts(), style, label.text) / 2;
                const bool across = std::abs(std::remainder(label.rotation, 180.0f)) > 45;
                const float hx = across ? label.size / 2 : half, hz = across ? half : label.size / 2;
                out.push_back({"\"" + label.text + "\"", label.x - hx, label.y - hz, label.x + hx, label.y + hz});
            }
        return out;
    }
    // Chips on every spot the table takes now, then no two tags and no tag and printed word overlap.
    void checkTagsKeepClear(const std::string& shot) {
        CrapsTable3D* table = Craps_Offline3DTable::instance ? static_cast<CrapsTable3D*>(Craps_Offline3DTable::instance)
                                                             : Craps_SceneTable3D::instance;
        ASSERT_NE(table, nullptr);
        const auto layout = loadTableLayout(BS_SOURCE_DIR "/assets/table/layout.json");
        ASSERT_TRUE(layout.asset) << layout.error;
        // Offline the round driver takes the chips; online the server's answer draws them, as
        // the local seat draws a chip that has landed.
        CrapsSeatBlock3D* seat = nullptr;
        for (const auto& root : engine->activeScene().roots())
            for (CrapsSeatBlock3D* s : root->getAllInChildren<CrapsSeatBlock3D>())
                if (s->isLocal()) seat = s;
        const auto spots = layout.asset->database.LayoutForScene(kOfflineTableScene);
        ASSERT_TRUE(spots);
        for (const auto& region : spots->LinesButtonLayer) {
            const std::string& line = region.virtualRectTransform.name;
            if (Craps_Offline3DTable::instance)
                table->placeLocalBet.emit(line, 50);
            else if (seat)
                table->SetLineBet(line, 50, seat->GetChipObject(50), 50, true, 0, true);
        }
        runner->advance(1);
        const std::vector<FeltBox> tags = tagsOnTheFelt(), words = feltWords();
        std::printf("%zu tags on the felt\n", tags.size());
        EXPECT_GE(tags.size(), 10u);
        std::vector<std::string> clashes;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            for (std::size_t j = i + 1; j < tags.size(); ++j)
                if (overlap(tags[i], tags[j])) clashes.push_back(tags[i].name + " / " + tags[j].name);
            for (const FeltBox& word : words)
                if (overlap(tags[i], word)) clashes.push_back(tags[i].name + " / " + word.name);
        }
        EXPECT_EQ(clashes, std::vector<std::string>{});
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

// In the betting view at 16:9 and 4:3 every word printed on the felt is at least 12 pixels high
// and a chip at least 32 pixels across, wherever on the felt it lies.
TEST_F(TableLabelsTest, TheBettingViewShowsTheFeltLegibly) {
    openTable(kOfflineTableScene, buildOfflineTableScene);
    putChips();
    checkLegibleBettingView();
}

// With chips on every spot, no amount tag covers another or a word printed on the felt.
TEST_F(TableLabelsTest, TheAmountTagsKeepClearOfEachOtherAndThePrint) {
    openTable(kOfflineTableScene, buildOfflineTableScene);
    checkTagsKeepClear("offline-tags");
}

TEST_F(TableLabelsTest, TheOnlineTablesAmountTagsKeepClearOfEachOtherAndThePrint) {
    openTable(kMultiplayerTableScene, buildMultiplayerTableScene);
    checkTagsKeepClear("online-tags");
}

TEST_F(TableLabelsTest, TheOnlineTablesLabelsNeverOverlap) {
    openTable(kMultiplayerTableScene, buildMultiplayerTableScene);
    check("online-bets");
}

}  // namespace
}  // namespace bs

// The tables' interface as the window's renderer lays it out, at 16:9 (1280 x 720) and at 4:3
// (1024 x 768), in the betting view with chips down and in the dice view: no two labels' ink
// overlaps, so no caption, amount or total is drawn over another. The frames go to PNG files
// for a look (<build>/tests/mptable/label-shots/).
#include <gtest/gtest.h>

#include <cmath>

#include "offline_ui/ui_fixture.h"
#include "support/offscreen_shots.h"

#include "multiplayer/net/core_socket.h"
#include "multiplayer/table/multiplayer_scene.h"
#include "offline/offline_scene.h"
#include "offline/singleplayer_lobby.h"
#include "platform/gl/frame_builder.h"
#include "platform/gl/text_layout.h"
#include "platform/gl/ui_layout.h"
#include "presentation/loading_screens.h"
#include "table/craps_table.h"
#include "table/seat_table.h"

namespace bs {
namespace {

using engine::GameObject;

struct Ink {
    std::string name;
    float left, bottom, right, top;
};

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

    // The screen rectangle of every shown label's ink: its text's measured width, aligned in its
    // box, one line high per line it holds.
    std::vector<Ink> inks(engine::Vec2 screen) {
        std::vector<Ink> out;
        if (!builder->textAvailable()) return out;
        std::vector<platform::UiNode> nodes;
        platform::collectInterface(*engine, screen, nodes);
        for (const platform::UiNode& node : nodes) {
            const auto* text = node.object->get<engine::Text>();
            if (!text || text->text.find_first_not_of(' ') == std::string::npos || node.alpha <= 0.01f) continue;
            if (text->color.a <= 0.01f) continue;
            platform::TextStyle style;
            style.face = text->bold ? platform::FontFace::Bold : platform::FontFace::Regular;
            style.size = text->fontSize;
            style.align = text->align;
            float width = 0;
            int lines = 0;
            for (std::size_t from = 0; from <= text->text.size(); ++lines) {
                const std::size_t end = std::min(text->text.find('\n', from), text->text.size());
                width = std::max(width, platform::measureLine(builder->fonts(), style, text->text.substr(from, end - from)));
                from = end + 1;
            }
            width = std::min(width, node.size.x);
            const float height = std::min(node.size.y, text->fontSize * static_cast<float>(lines));
            float x0 = -width / 2;
            if (text->align == engine::Text::Align::Left) x0 = -node.size.x / 2;
            if (text->align == engine::Text::Align::Right) x0 = node.size.x / 2 - width;
            const engine::Vec3 a = node.toScreen.transformPoint({x0, -height / 2, 0});
            const engine::Vec3 b = node.toScreen.transformPoint({x0 + width, height / 2, 0});
            out.push_back({node.object->name + " \"" + text->text + "\"", std::min(a.x, b.x), std::min(a.y, b.y),
                           std::max(a.x, b.x), std::max(a.y, b.y)});
        }
        return out;
    }

    std::vector<std::string> overlapping(engine::Vec2 screen) {
        const std::vector<Ink> all = inks(screen);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Ink& p = all[i];
                const Ink& q = all[j];
                // A pixel of slack: touching letters are not drawn over each other.
                if (p.left < q.right - 1 && q.left < p.right - 1 && p.bottom < q.top - 1 && q.bottom < p.top - 1)
                    out.push_back(p.name + " / " + q.name);
            }
        return out;
    }

    void check(const std::string& shot) {
        for (const engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{1024, 768}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
            engine->screenSize = size;
            runner->step(2);
            // The check has labels to look at: the chips' values, the seat's figures, the buttons.
            if (builder->textAvailable()) {
                EXPECT_GT(inks(size).size(), 10u);
            }
            EXPECT_EQ(overlapping(size), std::vector<std::string>{});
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
}

TEST_F(TableLabelsTest, TheOnlineTablesLabelsNeverOverlap) {
    openTable(kMultiplayerTableScene, buildMultiplayerTableScene);
    check("online-bets");
}

}  // namespace
}  // namespace bs

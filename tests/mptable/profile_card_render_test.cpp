// The profile card drawn by the window's renderer without a display, over the online table, at
// 1280 x 720 and 1920 x 1080, filled with the longest figures it may show: every label fits its
// own rectangle, nothing on the card overlaps, and the frames go to PNG files for a look
// (<build>/tests/mptable/card-shots/).
#include <gtest/gtest.h>

#include <cmath>

#include "offline_ui/ui_fixture.h"
#include "support/offscreen_shots.h"

#include "multiplayer/net/core_socket.h"
#include "multiplayer/table/multiplayer_manager.h"
#include "multiplayer/table/multiplayer_scene.h"
#include "multiplayer/table/other_player_profile.h"
#include "multiplayer/table/scene_network_handler.h"
#include "platform/gl/frame_builder.h"
#include "platform/gl/text_layout.h"
#include "presentation/loading_screens.h"
#include "table/seat_table.h"

// Mesa's drivers keep allocations for the life of the process; they are not the game's leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n";
}

namespace bs {
namespace {

using engine::GameObject;
using Card = Craps_MultiplayerScene3DOtherPlayerprofile;

struct CardRenderTest : uitest::UiTest, testsupport::OffscreenShots {

    void SetUp() override {
        UiTest::SetUp();
        openDrawing(BS_SOURCE_DIR "/assets");
        engine->scenes.registerScene(kMultiplayerTableScene, buildMultiplayerTableScene);
        engine->scenes.loadScene(kMultiplayerTableScene);
        runner->step(3);
        // No server here: the table's loading screen is not what these pictures are about.
        for (GameObject* g : runner->findAll("LoadingScreenGameScene")) g->setActive(false);
        runner->advance(2);
    }
    void TearDown() override {
        closeDrawing();
        UiTest::TearDown();
    }

    // Seat `index` taken by a player of that name.
    static void seat(int index, const std::string& name, bool bot, std::int64_t avatar) {
        CrapsPlayer3D r;
        r.token = name;
        r.name = name;
        r.isbot = bot;
        r.active = true;
        r.level = 250;
        r.money = 999999999999;
        r.PlayerAvatarId = avatar;
        Craps_SceneNetworkHandler3D::instance->model().apply(table::SeatTaken{index, r});
    }

    // Every active label under `root` whose laid-out text leaves its rectangle, by name.
    std::vector<std::string> overflowing(GameObject* root) {
        std::vector<std::string> out;
        if (!builder->textAvailable()) return out;
        for (engine::Text* text : root->getAllInChildren<engine::Text>()) {
            if (text->text.empty() || !text->gameObject()->activeInHierarchy()) continue;
            platform::TextStyle style;
            style.face = text->bold ? platform::FontFace::Bold : platform::FontFace::Regular;
            style.size = text->fontSize;
            style.align = text->align;
            const float width = platform::measureLine(builder->fonts(), style, text->text);
            const float pad = text->fontSize * 0.1f;
            if (width - pad > text->gameObject()->size.x) out.push_back(text->gameObject()->name + ": " + text->text);
        }
        return out;
    }

    // Pairs of the card's direct parts whose rectangles overlap (the face and the frame apart).
    static std::vector<std::string> overlapping(GameObject* box) {
        std::vector<std::string> out;
        std::vector<GameObject*> parts;
        for (int i = 0; i < box->childCount(); ++i)
            if (GameObject* g = box->child(i); g->activeSelf() && g->name != "Face" && g->name != "PictureFrame")
                parts.push_back(g);
        for (std::size_t a = 0; a < parts.size(); ++a)
            for (std::size_t b = a + 1; b < parts.size(); ++b) {
                const auto& p = *parts[a];
                const auto& q = *parts[b];
                const bool apart = std::abs(p.localPosition.x - q.localPosition.x) * 2 >= p.size.x + q.size.x ||
                                   std::abs(p.localPosition.y - q.localPosition.y) * 2 >= p.size.y + q.size.y;
                if (!apart) out.push_back(p.name + " / " + q.name);
            }
        return out;
    }

    void shoot(const std::string& name) { shootAt(*engine, "card-shots", name); }
};

TEST_F(CardRenderTest, ABotsAndAPersonsCardFitTheirLongestFigures) {
    seat(1, "bot14", true, -1);
    seat(2, "Maximilian12", false, 3);
    runner->step(2);
    Card& card = *Card::instance;
    card.PlayerBoxClick(2);
    card.OnBotStats(R"({"type":"Bot_Stats","tournamentplayed":"99999","multiplayerplayed":"99999",
        "totalroundsplayed":"9999999","totalbets":"999999999999","totalwins":"999999999999","winrate":"100",
        "rewardcompleted":"11","badgesearned":"8","rank":"999999","botBalance":"999999999999","botLevel":"250"})");
    runner->step(1);
    EXPECT_EQ(overflowing(card.OtherPlayerBox.get()), std::vector<std::string>{});
    EXPECT_EQ(overlapping(card.OtherPlayerBox.get()), std::vector<std::string>{});
    shoot("bot-card");

    // A person in a private room: the removal button shows beside the header.
    Craps_MultiplayerScene3DManager::instance->isPrivateRoom = true;
    card.PlayerBoxClick(3);
    OtherPlayerRecord record;
    record.username = "Abcdefghijkl";
    record.balance = "999999999999";
    record.level = "250";
    record.rank = "123456";
    record.userstats = R"({"TRoundNo":9999999,"TBetAmt":999999999999,"TwinAmt":999999999999,"Winrate":"100",)"
                       R"("RewardNo":11,"BadgesNo":8,"TourPlayNo":99999,"MpPlayedNo":99999})";
    card.fillFromRecord(record);
    runner->step(1);
    EXPECT_TRUE(card.RemovePlayer->gameObject()->activeSelf());
    EXPECT_EQ(overflowing(card.OtherPlayerBox.get()), std::vector<std::string>{});
    EXPECT_EQ(overlapping(card.OtherPlayerBox.get()), std::vector<std::string>{});
    shoot("person-card");
}

}  // namespace
}  // namespace bs

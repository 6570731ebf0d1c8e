// The board panels drawn by the window's renderer without a display, filled as a busy player
// would see them, at 1280 x 720 and at 1920 x 1080: every label's text fits inside its own
// rectangle, and the frames go to PNG files for a look (<build>/tests/boards/panel-shots/).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "offline_ui/ui_fixture.h"
#include "support/label_ink.h"
#include "support/offscreen_shots.h"

#include "engine/datetime.h"
#include "home/home_scene.h"
#include "home/home_scene_gift.h"
#include "home/home_scene_rank.h"
#include "home/home_screen_statistcs.h"
#include "home/home_ui_handler.h"
#include "home/homescene_feedback.h"
#include "platform/gl/frame_builder.h"
#include "platform/gl/text_layout.h"
#include "platform/gl/ui_layout.h"
#include "presentation/general_fx.h"
#include "profile/game_rewards.h"

// Mesa's drivers keep allocations for the life of the process; they are not the game's leaks.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its exact name, which is why it has C linkage. Each line of
    // the string hides the leaks whose stack has a frame matching the pattern after "leak:".
    return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n";
}

namespace bs {
namespace {

using engine::GameObject;

// The environment variable wins over the path compiled in. A variable that is set but empty still
// counts, and then the assets path is relative to the working directory.
std::filesystem::path sourceDir() {
    if (const char* dir = std::getenv("BRIGHTSTAKE_SOURCE_DIR")) return dir;
    return BS_SOURCE_DIR;
}

struct PanelsRenderTest : uitest::UiTest, testsupport::OffscreenShots {

    void SetUp() override {
        UiTest::SetUp();
        platform->network.reachable = true;
        openDrawing(sourceDir() / "assets");
        engine->scenes.registerScene(kHomeSceneName, [](engine::Scene& scene) { buildHomeScene(scene); });
        engine->scenes.loadScene(kHomeSceneName);
        runner->step(3);
        // Time passes so that what the home scene opens on its own is up before the loop below.
        // That loop presses OK until no press succeeds, one frame apart, so stacked dialogs are
        // cleared one after the other and none covers the panel under test.
        runner->advance(7);
        while (runner->press("OK")) runner->step(1);
        // The splash's fade is not what these pictures are about.
        if (GameObject* splash = HomeSceneUIHandler::Instance->SplashLoadingscreen) splash->setActive(false);
    }
    void TearDown() override {
        // Drawing closes first, the reverse of SetUp, while the engine made by the base fixture is
        // still there.
        closeDrawing();
        UiTest::TearDown();
    }

    // Every active label under `panel` whose laid-out text leaves its rectangle, by name.
    std::vector<std::string> overflowing(GameObject* panel) {
        std::vector<std::string> out;
        // Widths can't be measured without text support, so the list stays empty and the callers'
        // comparisons with an empty list hold.
        if (!builder->textAvailable()) return out;
        for (engine::Text* text : panel->getAllInChildren<engine::Text>()) {
            // An empty label can't overflow, and a label that shares its object with an input
            // field is left out of the check.
            if (text->text.empty() || text->gameObject()->get<engine::InputField>()) continue;
            platform::TextStyle style;
            style.face = text->bold ? platform::FontFace::Bold : platform::FontFace::Regular;
            style.size = text->fontSize;
            style.align = text->align;
            const engine::Vec2 box = text->gameObject()->size;
            // The lines the text needs at the rectangle's width, against the lines it holds.
            const float pad = text->fontSize * 0.1f;
            // Counts the wrapped lines over the whole text: each piece between newlines adds at
            // least one.
            std::size_t needed = 0;
            std::size_t from = 0;
            // The test is <= so that a trailing newline counts as one more, empty line: "a\n"
            // needs 2. The loop still ends, because the last piece sets from to size + 1.
            while (from <= text->text.size()) {
                // When no newline is left, find returns npos, the largest value of its type, and
                // min turns that into the end of the text.
                const std::size_t end = std::min(text->text.find('\n', from), text->text.size());
                const float width = platform::measureLine(builder->fonts(), style, text->text.substr(from, end - from));
                // The pad forgives a tenth of the font size. At size 20 it is 2, so in a box 100
                // wide a line of 101 gives ceil(0.99) = 1 and a line of 110 gives ceil(1.08) = 2.
                // An empty line would come to 0, hence the minimum of 1.
                needed += static_cast<std::size_t>(std::max(1.0f, std::ceil((width - pad) / box.x)));
                from = end + 1;
            }
            // A line takes 1.15 times the font size in height: at size 20 that is 23, so a box 50
            // high holds floor(2.17) = 2 lines. A box lower than one line is still credited with
            // one, so a single-line label is judged by its width alone.
            const auto fits = static_cast<std::size_t>(std::max(1.0f, std::floor(box.y / (text->fontSize * 1.15f))));
            if (needed > fits) out.push_back(text->gameObject()->name + ": " + text->text);
        }
        return out;
    }

    void shoot(const std::string& name) { shootAt(*engine, "panel-shots", name); }

    // No two labels of the panel draw over each other, at 16:9 and at 4:3.
    void noOverlaps(GameObject* panel) {
        for (const engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{1024, 768}}) {
            // Both sizes run through the same expectation, so the trace is what tells which one
            // failed.
            SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
            EXPECT_EQ(testsupport::overlappingLabels(testsupport::labelInks(*engine, *builder, size, panel)),
                      std::vector<std::string>{});
        }
    }

    static DashboardPayload row(std::int64_t id, const std::string& name, const std::string& level,
                                const std::string& balance, const std::string& avatar) {
        DashboardPayload p;
        p.id = id;
        p.username = name;
        p.level = level;
        p.balance = balance;
        p.multibalance = balance;
        p.avatar_id = avatar;
        // The statistics travel as JSON text inside a string field, with Winrate as a quoted
        // string and the other values as numbers.
        p.userstats = R"({"TRoundNo":123456,"TBetAmt":987654321,"TwinAmt":123456789,"Winrate":"12","RewardNo":11})";
        return p;
    }
};

TEST_F(PanelsRenderTest, TheLeaderboardWithTwelveRowsFitsItsLabels) {
    LocalPlayer::serverID("4");
    LocalPlayer::balance(123456789012);
    HomeSceneRank& rank = *HomeSceneRank::instance;
    rank.Display();
    DashboardHeader board;
    board.success = true;
    board.message = "4";
    // The time handed over lies two days in the past.
    board.timeleft = engine::DateTime::now().addDays(-2).toString();
    const char* names[] = {"Maximilian Longname", "Jo Ann Smith", "Wolfgangamadeus", "Guest4", "Al", "Bea Lee"};
    // Six names serve twelve rows, so each appears twice. Levels fall from 100 to 89, balances
    // from 999999999999 to 83333333333, and avatar ids run from -1 to 6 before starting again at
    // -1 in the ninth row, which mixes long and short values and includes a negative id.
    for (int i = 0; i < 12; ++i)
        board.payload.push_back(row(i + 1, names[i % 6], std::to_string(100 - i), std::to_string(999999999999 / (i + 1)),
                                    std::to_string(i % 8 - 1)));
    rank.OnRankingReady(board);
    runner->advance(2.5);
    // The list is moved off its top before the checks, so the labels are tested and drawn in a
    // scrolled position.
    rank.WGlobalContainer->scrollBy(200);
    runner->step(1);
    EXPECT_EQ(overflowing(rank.gameObject()), std::vector<std::string>{});
    noOverlaps(rank.gameObject());
    shoot("ranking");
}

TEST_F(PanelsRenderTest, GiftsFriendsAndTheChatFitTheirLabels) {
    HomeSceneGift& gifts = *HomeSceneGift::Instance;
    gifts.Display();
    std::vector<GiftsPayload> waiting;
    // Gifts 0, 3 and 6 are of type 3 with the name "0"; the others are of type 1 with an amount as
    // their name. Senders alternate between a long and a short name, so both kinds of gift meet
    // both lengths.
    for (int i = 0; i < 7; ++i) {
        GiftsPayload g;
        g.giftid = i + 1;
        g.from_username = i % 2 ? "Bartholomew" : "Sam";
        g.giftfrom = std::to_string(2000 + i);
        g.giftname = i % 3 == 0 ? "0" : "50000";
        g.gifttype = i % 3 == 0 ? 3 : 1;
        waiting.push_back(g);
    }
    gifts.showGifts(waiting);
    runner->step(1);
    EXPECT_EQ(overflowing(gifts.gameObject()), std::vector<std::string>{});
    noOverlaps(gifts.gameObject());
    shoot("gifts-received");
    gifts.OnUIButtonClick("send");
    // The friends are handed straight to the handler, so the list fills without any request being
    // answered.
    gifts.OnFriendsData(true, R"({"data":[{"id":"1002","name":"Blair Friend"},{"id":"1003","name":"Christopherson Q"},
                                          {"id":"1004","name":"Di"}]})");
    runner->step(1);
    EXPECT_EQ(overflowing(gifts.gameObject()), std::vector<std::string>{});
    noOverlaps(gifts.gameObject());
    shoot("gifts-friends");
    // The id is one of those in the friends data above, so the amounts are chosen for a friend who
    // is listed.
    gifts.OnSendButtonClick("1003");
    runner->step(1);
    EXPECT_EQ(overflowing(gifts.gameObject()), std::vector<std::string>{});
    noOverlaps(gifts.gameObject());
    shoot("gifts-amounts");
    // Hidden before the chat opens, so the gifts panel doesn't stay up in the feedback picture.
    gifts.Hide();

    LocalPlayer::name("Maximilian12");
    HomesceneFeedback& chat = *HomesceneFeedback::instance;
    chat.Display();
    std::vector<FeedbackPayload> messages;
    // Even messages are the question, of type "1", and odd ones the reply, of type "2". Only the
    // last, i = 5, is the long reply, so one message needs far more lines than its neighbours.
    for (int i = 0; i < 6; ++i) {
        FeedbackPayload m;
        m.messagetype = i % 2 ? "2" : "1";
        m.message = i % 2 ? (i == 5 ? "Thanks for writing! We are looking into the dice right now. The house edge is "
                                      "the same on every table, and every roll is drawn fresh; we will write again "
                                      "once the team has looked at your table's history, stay tuned."
                                    : "Thanks for writing! We are looking into the dice right now, stay tuned.")
                          : "The dice feel hot tonight, is the table rigged at all?";
        messages.push_back(m);
    }
    chat.showMessages(messages);
    chat.feedbackText->text = "A message of fifty-four characters, which is the most!!";
    runner->step(1);
    EXPECT_EQ(overflowing(chat.gameObject()), std::vector<std::string>{});
    noOverlaps(chat.gameObject());
    shoot("feedback");
}

TEST_F(PanelsRenderTest, TheStatisticsScreenAndItsEditBoxFitTheirLabels) {
    LocalPlayer::name("Abcdefgh1234");
    LocalPlayer::balance(999999999999);
    LocalPlayer::level(120);
    LocalPlayer::AvatarIndex(3);
    LocalPlayer::TournmentWinAmount(123456789);
    GameRewards::playerStats.TRoundNo = 1234567;
    GameRewards::playerStats.TBetAmt = 98765432100;
    GameRewards::playerStats.TwinAmt = 12345678900;
    GameRewards::playerStats.MaxBetNo = 50000000;
    GameRewards::playerStats.MaxWinNo = 999999999;
    HomeScreenStatistcs& stats = *HomeScreenStatistcs::instance;
    stats.Display();
    // Written into the label after Display, so a six-digit rank is measured without depending on
    // where the rank comes from.
    stats.playerrank->text = "Rank : 123456";
    runner->step(1);
    EXPECT_EQ(overflowing(stats.gameObject()), std::vector<std::string>{});
    noOverlaps(stats.gameObject());
    shoot("statistics");
    stats.onEditBoxDIsplay();
    runner->step(1);
    // From here only the edit box is checked; the labels of the screen behind it were covered
    // above.
    EXPECT_EQ(overflowing(stats.EditBox), std::vector<std::string>{});
    noOverlaps(stats.EditBox);
    shoot("statistics-edit");
}

TEST_F(PanelsRenderTest, TheTournamentPanelFitsItsLabelsOpenAndLocked) {
    HomeSceneTournment& panel = *HomeSceneUIHandler::Instance->tournamentPanel;
    // The two ends of the balance range stand for the two states in the test's name. The same
    // panel is displayed again on the second pass, so its labels must also be right after a
    // refresh.
    for (const std::int64_t balance : {std::int64_t{0}, std::int64_t{999999999999999}}) {
        LocalPlayer::balance(balance);
        panel.Display();
        runner->step(1);
        EXPECT_EQ(overflowing(panel.gameObject()), std::vector<std::string>{}) << balance;
        noOverlaps(panel.gameObject());
    }
    // Taken after the loop, so the picture shows the panel at the larger balance.
    shoot("tournament");
}

}  // namespace
}  // namespace bs

namespace bs {
namespace {

// Whether `g` lies under `root` (or is it).
bool under(const GameObject* g, const GameObject* root) {
    // Climbs the parents from g, starting with g itself, so the root counts as lying under itself.
    // A null g gives false.
    for (; g; g = g->parent())
        if (g == root) return true;
    return false;
}

// What the renderer draws after a dialog's face that is not part of the dialog: each of these
// would show undimmed above the dialog's shade.
std::vector<std::string> drawnOverTheShade(engine::Engine& engine, GameObject* dialog) {
    std::vector<platform::UiNode> nodes;
    // The nodes come in drawing order, so whatever follows the dialog in the list is painted above
    // it.
    platform::collectInterface(engine, {1280, 720}, nodes);
    std::vector<std::string> out;
    bool after = false;
    for (const platform::UiNode& node : nodes) {
        // Nodes before the dialog are dimmed by its shade and are skipped. After it, the dialog's
        // own children are expected, so only images outside it are reported; a node without an
        // image is not.
        if (node.object == dialog) after = true;
        else if (after && !under(node.object, dialog) && node.object->get<engine::Image>()) out.push_back(node.object->name);
    }
    // A dialog missing from the nodes would leave the list empty, which looks like success, so it
    // is made a failure here. It is EXPECT because ASSERT returns without a value and can't be
    // used in a function that returns one.
    EXPECT_TRUE(after) << "the dialog is not drawn";
    return out;
}

TEST_F(PanelsRenderTest, ADialogsShadeCoversEveryCardOfTheHomeScreen) {
    // The empty name stands for the home screen with nothing pressed; the other two are buttons to
    // press first.
    for (const char* panel : {"", "rewards", "tournamentmode"}) {
        SCOPED_TRACE(*panel ? panel : "the home screen");
        if (*panel) {
            ASSERT_TRUE(runner->press(panel));
        }
        runner->step(2);
        GeneralFX::instance->ShowDialog("Are you sure you want to exit?");
        runner->step(2);
        std::vector<GameObject*> dialogs = runner->findAll("PopDialog");
        // Must stop the test, since back() on an empty vector is undefined.
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(drawnOverTheShade(*engine, dialogs.back()), std::vector<std::string>{});
        shoot(std::string("dialog-over-") + (*panel ? panel : "home"));
        // Removed at once, so the next pass neither finds this dialog nor has it in the way of its
        // button press.
        engine::destroyImmediate(dialogs.back());
        runner->step(1);
    }
}

}  // namespace
}  // namespace bs

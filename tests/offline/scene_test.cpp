// The offline table scene: camera views and their moves, the Done and Rules buttons, the
// display settings, the achievement pops and the animation drivers' keys.
#include "offline_fixture.h"

#include "table/roll/key_animation_driver.h"
#include "rules/payout_table.h"

namespace bs::offlinetest {
namespace {

using SceneTest = OfflineTest;

engine::GameObject* mainCamera() { return engine::Camera::main()->gameObject(); }

TEST_F(SceneTest, FieldOfViewFollowsTheScreenShape) {
    struct Case {
        engine::Vec2 screen;
        bool changes;
        float fov;
        bool wide;
    };
    // The longer side is divided by the shorter, so 1536x2048 counts like 2048x1536. Ratios of
    // 1.333 and 1.33 give 52, while 1.32 gives 45 just as 1.6 and 1.78 do: being squarer than 4:3
    // is not enough. A square screen changes nothing.
    for (const Case& c : {Case{{2048, 1536}, true, 52, true}, Case{{1536, 2048}, true, 52, true},
                          Case{{1920, 1080}, true, 45, false}, Case{{1200, 1200}, false, 0, false},
                          Case{{2560, 1600}, true, 45, false}, Case{{1330, 1000}, true, 52, true},
                          Case{{1320, 1000}, true, 45, false}}) {
        float fov = 0;
        bool wide = false;
        EXPECT_EQ(Craps_Offline3DManager::fieldOfViewFor(c.screen, fov, wide), c.changes) << c.screen.x << "x" << c.screen.y;
        // The field of view is compared just when a change is reported, whereas the wide flag must
        // also hold its starting false for the square screen.
        if (c.changes) {
            EXPECT_EQ(fov, c.fov) << c.screen.x << "x" << c.screen.y;
        }
        EXPECT_EQ(wide, c.wide) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(SceneTest, TabletScreenWidensTheViewAndTheWinStack) {
    // The size must be in place before the table opens, since the camera and the win stack are set
    // up from it then.
    engine->screenSize = {2048, 1536};
    openTable();
    EXPECT_EQ(engine::Camera::main()->fieldOfView, 52);
    EXPECT_TRUE(seat()->winStackIPad);
    EXPECT_EQ(engine->targetFrameRate, 40);
}

TEST_F(SceneTest, NewerCameraSwitchReplacesAMoveUnderWay) {
    openTable();
    Craps_Offline3DManager* m = manager();
    // The view positions are stored at a fifth of the camera's local position, hence the factor 5
    // here and in the next line.
    const engine::Vec3 animation = m->AnimationViewPos * 5;
    const engine::Vec3 bet = m->BetViewPos * 5;
    ASSERT_EQ(m->currentView, CameraViews::BetView);
    const engine::TaskHandle first = m->startTask(m->SwitchCamersView(CameraViews::AnimationView));
    runner->step(4);
    // The first move must still be under way, otherwise the switch below would have nothing to
    // replace.
    ASSERT_TRUE(first.running());
    // The current view names the target as soon as the move starts, not when the camera arrives.
    EXPECT_EQ(m->currentView, CameraViews::AnimationView);
    m->startCameraSwitch(CameraViews::BetView);
    runner->step(1);
    EXPECT_FALSE(first.running()) << "the replaced move stops at once";
    ASSERT_TRUE(runner->runUntil([&] { return mainCamera()->localPosition == bet; }, 2));
    EXPECT_NE(mainCamera()->localPosition, animation);
    EXPECT_EQ(mainCamera()->localEulerAngles, m->BetViewAngles);
    // Asking for the view the camera is at does nothing.
    const engine::TaskHandle again = m->startTask(m->SwitchCamersView(CameraViews::BetView));
    EXPECT_FALSE(again.running());
}

TEST_F(SceneTest, ThePayoutButtonOpensThePayoutsPageFromTheRulesTables) {
    openTable();
    // The payout button is hidden in the bet view, so Done has to leave that view first.
    ASSERT_TRUE(runner->press("done"));
    ASSERT_TRUE(runner->press("payout"));
    EXPECT_TRUE(runner->isShown("PayoutsPage"));
    engine::GameObject* page = runner->find("PayoutsPage");
    ASSERT_NE(page, nullptr);
    // Every row of the rules library's table is on the page.
    const auto rows = rules::payoutTable();
    int shown = 0;
    // A row that is absent or shows another text is not counted, so either fault appears as a
    // count below the number of rows.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (engine::GameObject* row = page->find("Row" + std::to_string(i)))
            if (row->find("Pays")->get<engine::Text>()->text == rows[i].pays) ++shown;
    EXPECT_EQ(shown, static_cast<int>(rows.size()));
    ASSERT_TRUE(runner->press("payoutsclose"));
    EXPECT_FALSE(runner->isShown("PayoutsPage"));
}

TEST_F(SceneTest, BackAndPayoutShowOutsideTheBetView) {
    openTable();
    EXPECT_FALSE(runner->isShown("back"));
    EXPECT_FALSE(runner->isShown("payout"));
    ASSERT_TRUE(runner->press("done"));
    EXPECT_EQ(manager()->currentView, CameraViews::AnimationView);
    EXPECT_TRUE(runner->isShown("back"));
    EXPECT_TRUE(runner->isShown("payout"));
    // Gives the camera move time to run before Done is pressed again to go back.
    runner->step(30);
    ASSERT_TRUE(runner->press("done"));
    EXPECT_EQ(manager()->currentView, CameraViews::BetView);
    // During a roll the Done button rests.
    rollFaces(1, 2);
    ASSERT_TRUE(runner->runUntil([this] { return manager()->currentView == CameraViews::diceView; }, 5));
    // The press itself still succeeds during a roll; it is canDone being false that keeps the view
    // where it is, until the round ends and sets it again.
    ASSERT_TRUE(runner->press("done"));
    EXPECT_EQ(manager()->currentView, CameraViews::diceView);
    EXPECT_FALSE(manager()->canDone);
    finishRound();
    EXPECT_TRUE(manager()->canDone);
}

TEST_F(SceneTest, RulesButtonTogglesThePage) {
    openTable();
    ASSERT_TRUE(runner->press("rules"));
    EXPECT_TRUE(runner->isShown("RulesPage"));
    ASSERT_TRUE(runner->press("rulesclose"));
    EXPECT_FALSE(runner->isShown("RulesPage"));
    EXPECT_FALSE(manager()->rulesactive);
}

// Two achievements completed at the first round start are announced three rounds apart, each
// once.
TEST_F(SceneTest, AchievementPopsAreThreeRoundsApart) {
    // The hook reports both tasks at each call, so the manager's own ShownTaskList is what keeps a
    // task from being announced twice. It is set before the table opens because the first round
    // start already asks for it.
    Craps_Offline3DManager::CheckforRewardStatus = [] { return std::vector<int>{3, 5}; };
    GameRewards::RewardsTask = {{3, "Play 10 rounds."}, {5, "Bet big."}};
    openTable();
    std::vector<std::pair<int, std::string>> pops;
    int round = 1;
    // Notes each pop with the round it was first seen in. The same text seen again one round later
    // is taken as the same pop: one noted in round 3 is skipped in round 4. In round 5 it would be
    // noted again and break the count of two.
    auto seen = [&] {
        for (const std::string& text : messagesOf("RewardPop"))
            if (pops.empty() || pops.back().second != text || pops.back().first < round - 1) pops.emplace_back(round, text);
    };
    runner->step(2);
    seen();
    // Plays on to round 9, three rounds past the second pop in round 6, so a third announcement
    // would be caught.
    for (; round < 9;) {
        rollFaces(1, 2);
        finishRound();
        ++round;
        runner->step(2);
        seen();
    }
    ASSERT_EQ(pops.size(), 2u);
    EXPECT_EQ(pops[0], std::make_pair(3, std::string("Play 10 rounds.")));
    EXPECT_EQ(pops[1], std::make_pair(6, std::string("Bet big.")));
    EXPECT_EQ(manager()->ShownTaskList, (std::vector<int>{3, 5}));
    EXPECT_EQ(platform->audio.playCount("rewards_popup_sound"), 2);
}

TEST_F(SceneTest, AnimationDriversAnswerTheirKeys) {
    openTable();
    auto* camera = runner->find("cameraAnim")->get<engine::Animator>();
    auto* dealer = runner->find("dealerAnim")->get<engine::Animator>();
    auto* hands = runner->find("handAnim")->get<engine::Animator>();
    EXPECT_TRUE(camera->triggers["0"]);
    EXPECT_TRUE(dealer->triggers["Idle"]);
    EXPECT_EQ(hands->integers["Active"], 0);

    pressKey(engine::Key::Space);
    EXPECT_TRUE(camera->triggers["1"]);
    EXPECT_EQ(hands->integers["Active"], 1);
    // Each key's effect ends by itself after a short time, so the clock is advanced and the idle
    // state checked without another key press. Space drives the camera and the hands together, and
    // both must be back by now.
    runner->advance(0.5);
    EXPECT_TRUE(camera->triggers["0"]);
    EXPECT_FALSE(camera->triggers["1"]);
    EXPECT_EQ(hands->integers["Active"], 0);

    pressKey(engine::Key::Q);
    EXPECT_TRUE(dealer->triggers["Collect"]);
    runner->advance(0.3);
    EXPECT_TRUE(dealer->triggers["Idle"]);

    // The hands share one integer for their gestures: Space sets 1, left Control sets 2, and 0 is
    // rest.
    pressKey(engine::Key::LeftControl);
    EXPECT_EQ(hands->integers["Active"], 2);
    runner->advance(0.5);
    EXPECT_EQ(hands->integers["Active"], 0);
}

}  // namespace
}  // namespace bs::offlinetest

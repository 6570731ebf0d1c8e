// The scene loader's progress and the four progress screens.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "presentation/progress_screen_builders.h"
#include "presentation/scene_loading.h"
#include "presentation_fixture.h"
#include "profile/craps_game_var.h"

namespace bs::test {
namespace {

using engine::GameObject;

// Has no behaviour of its own: it exists because a loading task has to be started on some
// component.
struct Keeper : engine::Behaviour<Keeper> {};

// Points the debug log at a file in a temporary directory and supplies the canvas on which the
// tests build their screens.
struct LoadingTest : EngineTest {
    TempDir dir;
    std::filesystem::path logFile = dir.path / "debug.log";
    GameObject* canvas = ui::makeCanvas();

    // The progress values are static and outlive a test, and a new screen goes on from what it
    // finds there, so each test has to begin from zero.
    LoadingTest() {
        CrapsGameVar::IsLogActive = true;
        CrapsGameVar::Splashfill = 0;
        CrapsGameVar::SplashText = 0;
        CrapsGameVar::LoadingFill = 0;
        CrapsGameVar::LoadingText = 0;
        CrapsGameVar::RealtimeLoadingPercentage = 0;
        LocalPlayer::LoginCount(0);
        engine::DebugLog::open(logFile.string());
        engine::DebugLog::setEchoToStderr(false);
    }
    // The body runs before the members are destroyed, so the log is closed while its temporary
    // directory still exists.
    ~LoadingTest() override {
        engine::DebugLog::close();
        engine::DebugLog::setEchoToStderr(true);
    }
    std::string logText() const {
        std::ifstream in(logFile);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(LoadingTest, LoaderPublishesProgressOverNinetyPercentUntilDone) {
    engine.scenes.registerScene("Craps_Offline3D_2", [](engine::Scene&) {}, 4);
    GameObject* kept = GameObject::create("Loader");
    // The task runs on this object and the load replaces the active scene, so the object has to
    // outlive the change for the last values to be published.
    engine.dontDestroyOnLoad(kept);
    kept->add<Keeper>()->startTask(LoadRealtime("Craps_Offline3D_2"));
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        runner.step(1);
        seen.push_back(CrapsGameVar::RealtimeLoadingPercentage);
    }
    EXPECT_EQ(engine.activeScene().name(), "Craps_Offline3D_2");
    // One value for each frame: progress rises by a quarter from the second frame, is full on the
    // fifth, and stays at 1 on the sixth, when the load is over.
    const std::vector<float> expected{0, 0.25f, 0.5f, 0.75f, 1, 1};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-6) << i;
}

TEST_F(LoadingTest, LoaderOfAnUnknownSceneEndsAtOnce) {
    auto* keeper = GameObject::create("Loader")->add<Keeper>();
    engine::TaskHandle task = keeper->startTask(LoadRealtime("NoSuchScene"));
    // No frame has run since the start, so the task must have ended inside startTask; a loader
    // that waited even once would still be running here.
    EXPECT_FALSE(task.running());
    EXPECT_NE(logText().find("NoSuchScene"), std::string::npos);
}

TEST_F(LoadingTest, StartupSplashRisesOnePercentEveryThreeTenthsToJustPastNinety) {
    SplashLoadingCoreScene* splash = makeSplashLoadingCoreScene(canvas);
    EXPECT_EQ(splash->percentText(), "0 %");
    runner.advance(0.3);
    EXPECT_EQ(splash->percentText(), "1 %");
    EXPECT_NEAR(CrapsGameVar::Splashfill, 0.01f, 1e-6);
    EXPECT_EQ(CrapsGameVar::SplashText, 1);
    // Far longer than needed: 91 steps of 0.3 seconds take about 27 seconds, so it is the limit
    // that stops the splash and not the end of the wait.
    runner.advance(60);
    // The slack is smaller than one step of 0.01, so a splash that stopped at 0.90 or at 0.92
    // would fail.
    EXPECT_NEAR(splash->fill(), 0.91f, 0.006f);
    EXPECT_GT(splash->fill(), 0.9f);
    EXPECT_EQ(CrapsGameVar::Splashfill, splash->fill());
    splash->CloseLoading();
    // The screen stays up for two seconds after the close; the checks stand just before and just
    // after that moment.
    runner.advance(1.95);
    EXPECT_TRUE(runner.isShown("SplashLoadingCoreScene"));
    runner.advance(0.1);
    EXPECT_FALSE(runner.isShown("SplashLoadingCoreScene"));
}

TEST_F(LoadingTest, SplashAndTableLoadingKeepToTheClockAtASlowFrameRate) {
    // A software-drawn window at a large size: five frames a second. Waiting 0.3 s afresh
    // after every step would take two frames (0.4 s) a step; the steps keep to the clock.
    SplashLoadingCoreScene* splash = makeSplashLoadingCoreScene(canvas);
    CrapsGameVar::LoadingFill = 0;
    LoadingScreenGameScene* table = makeLoadingScreenGameScene(canvas);
    runner.step(47, 0.2);  // 9.4 seconds; the first frame wakes the screens
    // The 46 frames after the waking one make 9.2 seconds, which hold 30 whole steps of 0.3. At
    // two frames a step the splash would only have reached 23.
    EXPECT_EQ(splash->percentText(), "30 %");
    EXPECT_NEAR(table->fill(), 0.61f, 0.011f);  // 30 or 31 steps of 0.02, as the screen woke
    // A frame that spans several steps takes them all.
    runner.step(1, 0.95);
    // The total is now 10.15 seconds, or 33 whole steps, so this single frame has to add three.
    EXPECT_EQ(splash->percentText(), "33 %");
}

TEST_F(LoadingTest, HomeSplashGoesOnFromTheStartupSplash) {
    CrapsGameVar::Splashfill = 0.4f;
    CrapsGameVar::SplashText = 40;
    SplashLoadingHome* splash = makeSplashLoadingHome(canvas);
    EXPECT_EQ(splash->percentText(), "40 %");
    EXPECT_FLOAT_EQ(splash->fill(), 0.4f);
    runner.advance(0.3);
    EXPECT_EQ(splash->percentText(), "41 %");
}

// The cases sit on both sides of the boundary: login counts 0 and 1 give no call, and 2 is the
// first that does.
TEST_F(LoadingTest, HomeSplashCallsAfterSplashLoadOnlyForReturningPlayers) {
    struct Case {
        std::int64_t loginCount;
        int calls;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{25, 1}}) {
        SCOPED_TRACE(c.loginCount);
        LocalPlayer::LoginCount(c.loginCount);
        CrapsGameVar::Splashfill = 0.5f;
        CrapsGameVar::SplashText = 50;
        SplashLoadingHome* splash = makeSplashLoadingHome(canvas);
        int calls = 0;
        splash->AfterSplashLoad = [&] { ++calls; };
        runner.advance(0.6);
        splash->CloseLoading();
        // Closing twice must do no more than closing once: the callback is still expected a single
        // time, 1.5 seconds after the close.
        splash->CloseLoading();
        EXPECT_EQ(splash->percentText(), "100 %");
        EXPECT_FLOAT_EQ(splash->fill(), 1);
        // The shared values go back to zero at once while this screen still shows 100 percent, so
        // a splash made later does not go on from the old progress.
        EXPECT_EQ(CrapsGameVar::Splashfill, 0);
        EXPECT_EQ(CrapsGameVar::SplashText, 0);
        runner.advance(1.45);
        EXPECT_TRUE(splash->gameObject()->activeSelf());
        // Steps would have come due during this wait, so the unchanged text also shows that the
        // close ended the counting.
        EXPECT_EQ(splash->percentText(), "100 %");
        EXPECT_EQ(calls, 0);
        runner.advance(0.1);
        EXPECT_FALSE(splash->gameObject()->activeSelf());
        EXPECT_EQ(calls, c.calls);
        // Removed at once, so that the next case does not share the canvas with this screen.
        engine::destroyImmediate(splash->gameObject());
    }
    EXPECT_NE(logText().find("loading stop called"), std::string::npos);
}

TEST_F(LoadingTest, HomeLoadingBarNamesTheStageAndTheWholePercent) {
    LoadingScreenbar* bar = makeLoadingScreenbar(canvas);
    EXPECT_FALSE(runner.isShown("LoadingScreenbar"));
    // A value left over from an earlier load; showing the bar has to clear it, or the bar would
    // open at 60 percent.
    CrapsGameVar::RealtimeLoadingPercentage = 0.6f;
    bar->gameObject()->setActive(true);
    EXPECT_EQ(CrapsGameVar::RealtimeLoadingPercentage, 0);
    struct Case {
        float percentage;
        const char* text;
    };
    // The same bar goes through the cases in order. Zero shows no number, and 0.79 and 0.8 stand
    // on either side of the change from graphics to table.
    for (const Case c : {Case{0, "Loading"}, Case{0.45f, "Loading Graphics 45%"}, Case{0.79f, "Loading Graphics 79%"},
                         Case{0.8f, "Loading Table 80%"}, Case{0.85f, "Loading Table 85%"}}) {
        CrapsGameVar::RealtimeLoadingPercentage = c.percentage;
        runner.step(1);
        EXPECT_EQ(bar->percentText(), c.text);
        EXPECT_FLOAT_EQ(bar->fill(), c.percentage);
    }
    // At 90 percent the bar stops following.
    CrapsGameVar::RealtimeLoadingPercentage = 0.95f;
    runner.step(1);
    CrapsGameVar::RealtimeLoadingPercentage = 0.5f;
    runner.step(1);
    // Neither 0.95 nor the later 0.5 appears: the text keeps the last value from below the limit,
    // and falling back under it does not start the bar again.
    EXPECT_EQ(bar->percentText(), "Loading Table 85%");
    // The chip rides on the edge of the fill.
    EXPECT_NEAR(bar->Chip->localPosition.x, -ui::kBarSize.x / 2 + 0.85f * ui::kBarSize.x, 1e-2);
}

TEST_F(LoadingTest, HomeLoadingBarOffersItsCloseButtonsAfterTenSeconds) {
    LoadingScreenbar* bar = makeLoadingScreenbar(canvas);
    // Holds only the latest signal, so the test does not depend on how often either one is sent.
    std::string last;
    bar->EnableAllCloseButton.connectUnbound([&] { last = "enabled"; });
    bar->DisableAllCloseButton.connectUnbound([&] { last = "disabled"; });
    bar->gameObject()->setActive(true);
    runner.advance(9.95);
    EXPECT_EQ(last, "disabled");
    runner.advance(0.1);
    EXPECT_EQ(last, "enabled");
    EXPECT_GT(bar->timer, 10);
    bar->CloseLoading();
    runner.advance(1.95);
    EXPECT_TRUE(runner.isShown("LoadingScreenbar"));
    runner.advance(0.1);
    EXPECT_FALSE(runner.isShown("LoadingScreenbar"));
    // The timer is kept over showings.
    bar->gameObject()->setActive(true);
    runner.step(1);
    // One frame is enough this time: the timer is already past ten seconds, so the buttons do not
    // wait for another ten.
    EXPECT_EQ(last, "enabled");
}

TEST_F(LoadingTest, TableLoadingScreenReadsLoadingTableWithThePercentRightAfter) {
    CrapsGameVar::LoadingFill = 0.3f;
    CrapsGameVar::LoadingText = 30;
    LoadingScreenGameScene* screen = makeLoadingScreenGameScene(canvas);
    EXPECT_EQ(screen->percentText(), "30 %");
    EXPECT_FLOAT_EQ(screen->fill(), 0.3f);
    runner.advance(0.3);
    EXPECT_EQ(screen->percentText(), "Loading Table2 %");
    runner.advance(0.3);
    EXPECT_EQ(screen->percentText(), "Loading Table4 %");
    EXPECT_EQ(CrapsGameVar::SplashText, 4);
    runner.advance(30);
    EXPECT_GT(screen->fill(), 0.9f);
    // From 0.3 in steps of 0.02 the fill first passes 0.9 at 0.92, and one step more would give
    // 0.94. The bounds therefore allow a single step past the limit.
    EXPECT_LT(screen->fill(), 0.93f);

    engine.clock.setTimeScale(0);  // the close counts real time
    screen->CloseLoading();
    // No frame has run since the close, so the full bar and the cleared shared values are the work
    // of CloseLoading itself; only the hiding comes later.
    EXPECT_EQ(screen->percentText(), "100 %");
    EXPECT_FLOAT_EQ(screen->fill(), 1);
    EXPECT_EQ(CrapsGameVar::LoadingFill, 0);
    EXPECT_EQ(CrapsGameVar::LoadingText, 0);
    // Game time stands still here, so a close that waited on it would never hide the screen; it is
    // still up after 15 frames and gone after 17.
    runner.step(15);
    EXPECT_TRUE(runner.isShown("LoadingScreenGameScene"));
    runner.step(2);
    EXPECT_FALSE(runner.isShown("LoadingScreenGameScene"));
    const std::string log = logText();
    EXPECT_LT(log.find("loading stop called"), log.find("This is called "));
    engine.clock.setTimeScale(1);
}

}  // namespace
}  // namespace bs::test

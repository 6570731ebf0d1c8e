// Scenes by name: switching, background progress, kept objects and the change event.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runner.h"

using namespace bs::engine;

namespace {

// Steps an engine frame by frame through a Runner and checks in which order a scene switch
// destroys, announces, builds and starts things. The scenes are small builder functions whose
// objects carry Starter, which logs its start and its destruction through gEvents. The scene event
// handlers and one builder write to the same vector, so a single comparison covers the whole
// sequence. A test that creates a Starter points gEvents at its own vector first, because the
// pointer is used without a null check.
std::vector<std::string>* gEvents = nullptr;

struct Starter : Behaviour<Starter> {
    void start() override { gEvents->push_back("start:" + gameObject()->name); }
    void onDestroy() override { gEvents->push_back("destroy:" + gameObject()->name); }
};

TEST(SceneTest, BackgroundLoadReportsProgressAndSwitchesBeforeStarts) {
    // Declared ahead of the engine and so destroyed after it: whatever is logged while the engine
    // is torn down still finds a live vector.
    std::vector<std::string> events;
    gEvents = &events;
    Engine engine;
    Runner runner(engine);
    engine.scenes.registerScene("A", [](Scene&) { GameObject::create("a")->add<Starter>(); });
    // The 4 spreads a background load over four frames. Loading fills progress up to 0.9, so one
    // frame adds 0.9 / 4 = 0.225.
    engine.scenes.registerScene("B", [](Scene&) { GameObject::create("b")->add<Starter>(); }, 4);
    auto token = engine.scenes.onActiveSceneChanged(
        [&](const std::string& from, const std::string& to) { events.push_back("changed:" + from + ">" + to); });
    engine.scenes.loadScene("A");
    runner.step(2);
    auto* kept = GameObject::create("kept");
    kept->add<Starter>();
    // Created while A is active, this object would otherwise end with A; the expected events hold
    // a start for it but no destroy.
    engine.dontDestroyOnLoad(kept);

    auto load = engine.scenes.loadSceneAsync("B");
    runner.step(1);
    EXPECT_NEAR(load->progress, 0.225f, 1e-6);
    // Three of the four frames are now used, so the switch is still due; the fourth loads the last
    // part and switches in the same step.
    runner.step(2);
    EXPECT_FALSE(load->isDone);
    runner.step(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.activeScene().name(), "B");
    runner.step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"changed:>A", "start:a", "start:kept", "destroy:a", "changed:A>B",
                                                "start:b"}));
    EXPECT_NE(engine.find("kept"), nullptr);
}

TEST(SceneTest, HeldActivationWaitsAtNinetyPercent) {
    Engine engine;
    Runner runner(engine);
    engine.scenes.registerScene("B", [](Scene&) {}, 2);
    auto load = engine.scenes.loadSceneAsync("B");
    load->allowSceneActivation = false;
    // Five frames are more than the two the load needs, which shows that progress stops at 0.9 and
    // does not creep on while activation is held.
    runner.step(5);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    load->allowSceneActivation = true;
    runner.step(1);
    EXPECT_TRUE(load->isDone);
}

TEST(SceneTest, LoadingAnUnknownSceneEndsAtOnceAndKeepsTheCurrentOne) {
    Engine engine;
    Runner runner(engine);
    engine.scenes.registerScene("A", [](Scene&) {});
    engine.scenes.loadScene("A");
    runner.step(1);
    auto load = engine.scenes.loadSceneAsync("Nowhere");
    // Checked before any frame runs, so code waiting on the load is not left hanging. The frames
    // after it show that no switch was queued.
    EXPECT_TRUE(load->isDone);
    runner.step(3);
    EXPECT_EQ(engine.activeScene().name(), "A");
}

TEST(SceneTest, ABuilderThatThrowsLeavesThePreviousSceneRunning) {
    std::vector<std::string> events;
    gEvents = &events;
    Engine engine;
    Runner runner(engine);
    engine.scenes.registerScene("Start", [](Scene&) { GameObject::create("start")->add<Starter>(); });
    engine.scenes.setStartupScene("Start");
    engine.scenes.registerScene("A", [](Scene&) { GameObject::create("a")->add<Starter>(); });
    engine.scenes.registerScene("Broken", [](Scene&) {
        // Created before the throw, so the failed build leaves an object behind that has to be
        // removed. It never gets as far as its start.
        GameObject::create("half")->add<Starter>();
        throw std::runtime_error("no table today");
    });
    auto token = engine.scenes.onActiveSceneChanged(
        [&](const std::string& from, const std::string& to) { events.push_back("changed:" + from + ">" + to); });

    // Before any scene was built, the start-up scene stands in.
    testing::internal::CaptureStderr();
    engine.scenes.loadScene("Broken");
    EXPECT_NO_THROW(runner.step(2));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"Broken\""), std::string::npos) << log;
    EXPECT_NE(log.find("no table today"), std::string::npos) << log;
    EXPECT_EQ(engine.activeScene().name(), "Start");
    // The change event names only the scene that ended up active; the failed one does not appear
    // in it.
    EXPECT_EQ(events, (std::vector<std::string>{"destroy:half", "changed:>Start", "start:start"}));

    engine.scenes.loadScene("A");
    runner.step(2);
    events.clear();
    testing::internal::CaptureStderr();
    auto load = engine.scenes.loadSceneAsync("Broken");
    EXPECT_NO_THROW(runner.step(12));
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"Broken\""), std::string::npos) << log;
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.activeScene().name(), "A");
    EXPECT_NE(engine.find("a"), nullptr);
    EXPECT_EQ(engine.find("half"), nullptr);
    // A's objects are already gone when the builder of Broken throws, so going back means building
    // A again. That is why the event reads A>A and a second object starts.
    EXPECT_EQ(events, (std::vector<std::string>{"destroy:a", "destroy:half", "changed:A>A", "start:a"}));
}

TEST(SceneTest, TheSceneBuildingEventFiresBetweenTheOldScenesEndAndTheNewOnesObjects) {
    std::vector<std::string> events;
    gEvents = &events;
    Engine engine;
    Runner runner(engine);
    engine.scenes.registerScene("A", [](Scene&) { GameObject::create("a")->add<Starter>(); });
    // Captures the event list to log from inside the builder, which places the building event
    // before the first new object exists.
    engine.scenes.registerScene("B", [&](Scene&) {
        events.push_back("building B");
        GameObject::create("b")->add<Starter>();
    });
    auto building = engine.scenes.onSceneBuilding(
        [&](const std::string& from, const std::string& to) { events.push_back("building:" + from + ">" + to); });
    engine.scenes.loadScene("A");
    runner.step(1);
    engine.scenes.loadScene("B");
    runner.step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"building:>A", "start:a", "destroy:a", "building:A>B", "building B",
                                                "start:b"}));
}

}  // namespace

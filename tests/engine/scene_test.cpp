// Scenes by name: switching, background progress, kept objects and the change event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runner.h"

using namespace bs::engine;

namespace {

// Registers small named scenes, steps frames by hand through the runner and checks when a switch
// takes effect. Starter objects and the change listener write into one shared vector, reached
// through this pointer, so a single comparison covers the order of starts, destroys and change
// events. The pointer must be set before a Starter runs a hook, because the hooks dereference it
// unchecked.
std::vector<std::string>* gEvents = nullptr;

struct Starter : Behaviour<Starter> {
    void start() override { gEvents->push_back("start:" + gameObject()->name); }
    void onDestroy() override { gEvents->push_back("destroy:" + gameObject()->name); }
};

TEST(SceneTest, BackgroundLoadReportsProgressAndSwitchesBeforeStarts) {
    std::vector<std::string> events;
    gEvents = &events;
    Engine engine;
    Runner runner(engine);
    engine.scenes.registerScene("A", [](Scene&) { GameObject::create("a")->add<Starter>(); });
    engine.scenes.registerScene("B", [](Scene&) { GameObject::create("b")->add<Starter>(); }, 4);
    auto token = engine.scenes.onActiveSceneChanged(
        [&](const std::string& from, const std::string& to) { events.push_back("changed:" + from + ">" + to); });
    engine.scenes.loadScene("A");
    runner.step(2);
    auto* kept = GameObject::create("kept");
    kept->add<Starter>();
    engine.dontDestroyOnLoad(kept);

    auto load = engine.scenes.loadSceneAsync("B");
    runner.step(1);
    // B is registered with 4 steps and loading fills progress up to 0.9, so one frame gives 0.9 /
    // 4 = 0.225.
    EXPECT_NEAR(load->progress, 0.225f, 1e-6);
    runner.step(2);
    EXPECT_FALSE(load->isDone);
    runner.step(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.activeScene().name(), "B");
    runner.step(1);
    // The old scene's objects go first, then the change is announced, then the new scene's objects
    // start. There is no "destroy:kept", since that object was marked to survive the switch.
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
    EXPECT_TRUE(load->isDone);
    // Further frames show that no late switch follows the failed load.
    runner.step(3);
    EXPECT_EQ(engine.activeScene().name(), "A");
}

}  // namespace

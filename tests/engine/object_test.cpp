// Scene objects: lifecycle hooks, hierarchy, transforms, cloning and delayed destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runner.h"
#include "engine/widgets.h"

using namespace bs::engine;

namespace {

// Probe components append each lifecycle hook to a shared event list, and the tests compare that
// list with the exact order expected. This pointer leads the probes to the list of the running
// fixture, which has to be set before a probe wakes. Other tests check clones of inactive
// templates, weak references, world positions and button presses. Time moves only through the
// runner, by whole steps or by a given number of seconds.
std::vector<std::string>* gEvents = nullptr;

struct Probe : Behaviour<Probe> {
    std::string label = "probe";
    void awake() override { gEvents->push_back(label + ":awake"); }
    void start() override { gEvents->push_back(label + ":start"); }
    void update() override { gEvents->push_back(label + ":update"); }
    void onEnable() override { gEvents->push_back(label + ":enable"); }
    void onDisable() override { gEvents->push_back(label + ":disable"); }
    void onDestroy() override { gEvents->push_back(label + ":destroy"); }
};

struct ObjectTest : ::testing::Test {
    // Declared before the engine and so destroyed after it: hooks that run while the engine shuts
    // down still have a list to write to.
    std::vector<std::string> events;
    Engine engine;
    Runner runner{engine};
    ObjectTest() { gEvents = &events; }
};

TEST_F(ObjectTest, HooksRunInLifecycleOrder) {
    auto* g = GameObject::create("a");
    // The callback sets the label before awake runs; otherwise the first event would read
    // "probe:awake".
    g->addWith<Probe>([](Probe& p) { p.label = "a"; });
    runner.step(2);
    g->setActive(false);
    g->setActive(true);
    // Takes effect during the next step, after that step's update, which is why one more
    // "a:update" comes before the last disable.
    destroy(g);
    runner.step(1);
    // Switching off and on adds a disable and an enable, but no second awake or start.
    EXPECT_EQ(events, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:update", "a:disable",
                                                "a:enable", "a:update", "a:disable", "a:destroy"}));
}

TEST_F(ObjectTest, InactiveTemplatesWakeOnlyInTheirClones) {
    auto* holder = GameObject::create("templates");
    // Switched off before the template is added below it, so the template's probe does not wake.
    holder->setActive(false);
    auto* tmpl = GameObject::create("toast", holder);
    tmpl->addWith<Probe>([](Probe& p) { p.label = "t"; });
    GameObject::create("label", tmpl)->add<Text>()->text = "hello";
    EXPECT_TRUE(events.empty());

    // The copy is active although the template is not, so it does not stay under the inactive
    // holder, and its probe wakes within this call.
    GameObject* copy = tmpl->clone();
    EXPECT_EQ(events, (std::vector<std::string>{"t:awake", "t:enable"}));
    ASSERT_EQ(copy->childCount(), 1);
    EXPECT_EQ(copy->child(0)->get<Text>()->text, "hello");
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tmpl->activeInHierarchy());
}

TEST_F(ObjectTest, DelayedDestroyAndWeakReferences) {
    auto* g = GameObject::create("pop");
    Ref<GameObject> ref(g);
    destroy(g, 1.0);
    // After 0.9 of the 1.0 second delay the object still exists; at 1.1 in total it is gone and
    // the reference turns false by itself.
    runner.advance(0.9);
    EXPECT_TRUE(ref);
    runner.advance(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, WorldPositionsFollowParents) {
    auto* parent = GameObject::create("p");
    parent->localPosition = {1, 2, 3};
    parent->localScale = {2, 2, 2};
    auto* child = GameObject::create("c", parent);
    child->localPosition = {1, 0, 0};
    // The parent's x of 1 plus the local 1 scaled by 2 gives 3.
    EXPECT_NEAR(child->worldPosition().x, 3.0f, 1e-5);
    child->setWorldPosition({0, 0, 0});
    // The way back: (0 - 1) / 2 = -0.5.
    EXPECT_NEAR(child->localPosition.x, -0.5f, 1e-5);
    parent->localEulerAngles = {0, 90, 0};
    child->localPosition = {0, 0, 1};
    EXPECT_NEAR(child->worldPosition().x, 3.0f, 1e-4);  // forward turned to +x, scaled by 2
}

TEST_F(ObjectTest, RunnerPressesOnlyButtonsThatCanBePressed) {
    int clicks = 0;
    auto* panel = GameObject::create("panel");
    auto* b = GameObject::create("ok", panel)->add<Button>();
    b->addListener([&] { ++clicks; });
    EXPECT_TRUE(runner.press("ok"));
    b->interactable = false;
    EXPECT_FALSE(runner.press("ok"));
    b->interactable = true;
    // The group sits on the parent and blocks the button below it, whose own flag stays true.
    panel->add<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(runner.press("ok"));
    panel->get<CanvasGroup>()->interactable = true;
    panel->setActive(false);
    EXPECT_FALSE(runner.press("ok"));
    // Only the first press counted; the refused ones did not reach the listener.
    EXPECT_EQ(clicks, 1);
}

}  // namespace

// The scroll lists under the boards: rows stacked from the top, the offset kept in range, a
// drag that scrolls instead of clicking, the wheel, and rows outside the viewport neither drawn
// nor pressed.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/runner.h"
#include "engine/widgets.h"
#include "platform/gl/ui_layout.h"
#include "platform/gl/ui_pointer.h"

namespace bs::platform {
namespace {

using engine::GameObject;
using engine::Vec2;

// A 1920 x 1080 canvas on a screen of that size; a 400 x 300 list at the centre with ten
// rows of 100, each a button counting its clicks.
struct ScrollListTest : ::testing::Test {
    engine::Engine engine;
    GameObject* canvas = GameObject::create("Canvas");
    engine::ScrollRect* list = nullptr;
    std::vector<int> clicks = std::vector<int>(10, 0);
    std::vector<UiNode> nodes;
    UiPointer pointer;

    ScrollListTest() {
        canvas->add<engine::Canvas>();
        canvas->add<engine::CanvasScaler>();
        GameObject* view = GameObject::create("List", canvas);
        view->size = {400, 300};
        view->add<engine::Image>();
        GameObject* content = GameObject::create("Content", view);
        list = view->add<engine::ScrollRect>();
        list->content = content;
        for (int i = 0; i < 10; ++i) {
            GameObject* row = GameObject::create("Row" + std::to_string(i), content);
            row->size = {400, 100};
            row->add<engine::Image>();
            row->add<engine::Button>()->addListener([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
        }
        list->layout();
    }

    void layout() { collectInterface(engine, {1920, 1080}, nodes); }
    // Screen y of the list's top edge and of the first row's centre at offset 0.
    static constexpr float kTop = 540 + 150;
};

TEST_F(ScrollListTest, RowsStackFromTheTopAndTheOffsetStaysInRange) {
    GameObject* content = list->content.get();
    EXPECT_FLOAT_EQ(content->size.y, 1000);
    EXPECT_FLOAT_EQ(list->maxOffset(), 700);
    EXPECT_FLOAT_EQ(content->child(0)->localPosition.y, 450);
    EXPECT_FLOAT_EQ(content->child(9)->localPosition.y, -450);
    EXPECT_FLOAT_EQ(content->localPosition.y, 150 - 500);  // its top at the viewport's top
    list->scrollBy(250);
    EXPECT_FLOAT_EQ(list->offset(), 250);
    list->scrollBy(10000);
    EXPECT_FLOAT_EQ(list->offset(), 700);
    list->scrollBy(-10000);
    EXPECT_FLOAT_EQ(list->offset(), 0);
    // Fewer rows than fit: nothing to scroll.
    for (int i = 9; i >= 2; --i) engine::destroyImmediate(content->child(i));
    list->scrollBy(300);
    EXPECT_FLOAT_EQ(list->offset(), 0);
}

TEST_F(ScrollListTest, ADragScrollsTheListAndClicksNothingWhileATapClicks) {
    layout();
    const Vec2 onRow1{960, kTop - 150};
    pointer.press(nodes, onRow1);
    pointer.move(nodes, {960, onRow1.y + 5});  // within the slop: still a tap
    EXPECT_FALSE(pointer.dragging());
    pointer.move(nodes, {960, onRow1.y + 205});
    EXPECT_TRUE(pointer.dragging());
    pointer.release(nodes, {960, onRow1.y + 205});
    EXPECT_FLOAT_EQ(list->offset(), 205);
    EXPECT_EQ(clicks, std::vector<int>(10, 0));

    layout();
    // Row 3 now sits where row 1 was (two rows up, and 5 pixels more).
    pointer.press(nodes, onRow1);
    pointer.release(nodes, onRow1);
    EXPECT_EQ(clicks[3], 1);
}

TEST_F(ScrollListTest, TheWheelScrollsTheListUnderThePointerOnly) {
    layout();
    EXPECT_TRUE(pointer.wheel(nodes, {960, 540}, -2));
    EXPECT_FLOAT_EQ(list->offset(), 2 * list->wheelStep);
    EXPECT_TRUE(pointer.wheel(nodes, {960, 540}, 1));
    EXPECT_FLOAT_EQ(list->offset(), list->wheelStep);
    EXPECT_FALSE(pointer.wheel(nodes, {100, 100}, -1));  // off the list
    EXPECT_FLOAT_EQ(list->offset(), list->wheelStep);
}

TEST_F(ScrollListTest, RowsOutsideTheViewportAreClippedFromPresses) {
    layout();
    // Row 4 lies below the viewport's bottom edge (at 540 - 150 - 50): pressing there is
    // pressing nothing of the list.
    const Vec2 belowList{960, 540 - 150 - 60};
    pointer.press(nodes, belowList);
    pointer.release(nodes, belowList);
    EXPECT_EQ(clicks, std::vector<int>(10, 0));
    for (const UiNode& node : nodes)
        if (node.object->name == "Row4") {
            EXPECT_TRUE(node.clipped);
            EXPECT_FLOAT_EQ(node.clip[1], 540 - 150);
            EXPECT_FLOAT_EQ(node.clip[3], 540 + 150);
        }
}

TEST_F(ScrollListTest, TheRunnerScrollsAListByName) {
    engine::Runner runner(engine);
    runner.step(1);
    EXPECT_TRUE(runner.scroll("List", 120));
    EXPECT_FLOAT_EQ(list->offset(), 120);
    EXPECT_FALSE(runner.scroll("Nothing", 120));
}

}  // namespace
}  // namespace bs::platform

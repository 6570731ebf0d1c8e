// Presses on the interface: which element is on top, how groups and flags change that, how
// the canvas scaler maps the screen, and keyboard focus of input fields.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/widgets.h"
#include "platform/gl/ui_layout.h"
#include "platform/gl/ui_pointer.h"

namespace bs::platform {
namespace {

using engine::GameObject;
using engine::Vec2;

// A 1920 x 1080 interface on a screen of the same size: reference pixels are screen pixels,
// the origin of the canvas sits at (960, 540).
class UiPointerTest : public ::testing::Test {
protected:
    UiPointerTest() {
        canvas = GameObject::create("Canvas");
        canvas->add<engine::Canvas>();
        canvas->add<engine::CanvasScaler>();
    }

    GameObject* panel(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
        GameObject* g = GameObject::create(name, parent ? parent : canvas);
        g->localPosition = {at.x, at.y, 0};
        g->size = size;
        g->add<engine::Image>();
        return g;
    }

    engine::Button* button(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, int& clicks) {
        auto* b = panel(name, parent, at, size)->add<engine::Button>();
        b->addListener([&clicks] { ++clicks; });
        return b;
    }

    // A full click at a screen point, laid out the way the window does it.
    void click(Vec2 p, Vec2 screen = {1920, 1080}) {
        collectInterface(engine, screen, nodes);
        pointer.press(nodes, p);
        pointer.release(nodes, p);
    }

    engine::Engine engine;
    GameObject* canvas;
    std::vector<UiNode> nodes;
    UiPointer pointer;
};

TEST_F(UiPointerTest, TheTopmostButtonTakesTheClickAndOnlyOnce) {
    int back = 0, front = 0;
    button("back", nullptr, {0, 0}, {400, 200}, back);
    button("front", nullptr, {100, 0}, {400, 200}, front);  // made later: drawn on top
    click({960 + 150, 540});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    click({960 - 150, 540});  // only the back button is there
    EXPECT_EQ(back, 1);
    EXPECT_EQ(front, 1);
}

TEST_F(UiPointerTest, SlidingOffAButtonTakesThePressBack) {
    int a = 0, b = 0;
    button("a", nullptr, {-300, 0}, {200, 100}, a);
    button("b", nullptr, {300, 0}, {200, 100}, b);
    collectInterface(engine, {1920, 1080}, nodes);
    pointer.press(nodes, {960 - 300, 540});
    EXPECT_EQ(pointer.pressed(), canvas->find("a")->get<engine::Button>());
    pointer.release(nodes, {960 + 300, 540});
    EXPECT_EQ(a + b, 0);
}

TEST_F(UiPointerTest, BordersBelongToNoElement) {
    int clicks = 0;
    button("b", nullptr, {0, 0}, {200, 100}, clicks);
    click({960 + 100, 540});  // right edge
    click({960, 540 + 50});   // top edge
    EXPECT_EQ(clicks, 0);
    click({960 + 99.5f, 540 + 49.5f});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, PressesOnALabelOrADecorationReachTheButton) {
    int clicks = 0;
    engine::Button* b = button("b", nullptr, {0, 0}, {300, 120}, clicks);
    // A text label without a picture, and a picture that lets presses through.
    GameObject* label = GameObject::create("label", b->gameObject());
    label->size = {300, 120};
    label->add<engine::Text>()->text = "ROLL";
    GameObject* shine = panel("shine", nullptr, {0, 0}, {300, 120});
    shine->get<engine::Image>()->raycastTarget = false;
    click({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, APictureOnTopBlocksTheButtonBehindIt) {
    int clicks = 0;
    button("b", nullptr, {0, 0}, {300, 120}, clicks);
    GameObject* overlay = panel("overlay", nullptr, {0, 0}, {1920, 1080});
    collectInterface(engine, {1920, 1080}, nodes);
    EXPECT_TRUE(pointer.press(nodes, {960, 540}));  // the interface caught it
    pointer.release(nodes, {960, 540});
    EXPECT_EQ(clicks, 0);
    // A group that lets presses through opens the way again.
    overlay->add<engine::CanvasGroup>()->blocksRaycasts = false;
    click({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, AModalDialogHoldsEveryPressUntilItCloses) {
    int behind = 0, yes = 0, above = 0;
    button("rules", nullptr, {800, 450}, {200, 100}, behind);  // far from the dialog
    GameObject* dialog = panel("dialog", nullptr, {0, 0}, {600, 400});
    dialog->get<engine::Image>()->modal = true;
    button("yes", dialog, {0, -100}, {200, 80}, yes);
    button("toast", nullptr, {0, 300}, {400, 80}, above);  // drawn after the dialog
    collectInterface(engine, {1920, 1080}, nodes);
    EXPECT_TRUE(pointer.press(nodes, {960 + 800, 540 + 450}));  // caught, though outside the dialog
    pointer.release(nodes, {960 + 800, 540 + 450});
    click({960, 540 - 100});
    click({960, 540 + 300});
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(above, 1);
    dialog->setActive(false);
    click({960 + 800, 540 + 450});
    EXPECT_EQ(behind, 1);
}

TEST_F(UiPointerTest, AnOpenDialogLiesAboveLaterCanvasesButBelowWhatOpensOverIt) {
    int card = 0, yes = 0, toast = 0;
    GameObject* dialog = panel("dialog", nullptr, {0, 0}, {600, 400});
    dialog->get<engine::Image>()->modal = true;
    button("yes", dialog, {0, -100}, {200, 80}, yes);
    button("toast", nullptr, {0, 150}, {400, 80}, toast);  // opened over the dialog on its canvas
    // A second interface drawn after the first one, with a card under the dialog.
    GameObject* cards = GameObject::create("Cards");
    cards->add<engine::Canvas>()->sortingOrder = 1;
    cards->add<engine::CanvasScaler>();
    button("card", cards, {0, -100}, {460, 300}, card);
    collectInterface(engine, {1920, 1080}, nodes);
    auto order = [&](const char* name) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].object->name == name) return i;
        return nodes.size();
    };
    EXPECT_LT(order("card"), order("dialog"));
    EXPECT_LT(order("dialog"), order("yes"));
    EXPECT_LT(order("yes"), order("toast"));
    click({960, 540 - 100});
    click({960, 540 + 150});
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(toast, 1);
    EXPECT_EQ(card, 0);
    dialog->setActive(false);
    click({960, 540 - 100});
    EXPECT_EQ(card, 1);
}

TEST_F(UiPointerTest, AGroupThatIsNotInteractableCatchesPressesButClicksNothing) {
    int clicks = 0;
    GameObject* dialog = panel("dialog", nullptr, {0, 0}, {600, 400});
    button("yes", dialog, {0, 0}, {200, 80}, clicks);
    dialog->add<engine::CanvasGroup>()->interactable = false;
    click({960, 540});
    EXPECT_EQ(clicks, 0);
    dialog->get<engine::CanvasGroup>()->interactable = true;
    click({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, HiddenAndSwitchedOffButtonsAreNotPressed) {
    int under = 0, hidden = 0, off = 0;
    button("under", nullptr, {0, 0}, {200, 100}, under);
    button("hidden", nullptr, {0, 0}, {200, 100}, hidden)->gameObject()->setActive(false);
    button("off", nullptr, {0, 0}, {200, 100}, off)->interactable = false;
    click({960, 540});
    // The switched-off button is still on top: it takes the press and does nothing.
    EXPECT_EQ(under + hidden + off, 0);
    canvas->find("off")->setActive(false);
    click({960, 540});
    EXPECT_EQ(under, 1);
}

TEST_F(UiPointerTest, TheCanvasWithTheHigherSortingOrderIsOnTop) {
    int low = 0, high = 0;
    GameObject* top = GameObject::create("Top");
    top->add<engine::Canvas>()->sortingOrder = 5;
    top->add<engine::CanvasScaler>();
    button("high", top, {0, 0}, {200, 100}, high);
    canvas->get<engine::Canvas>()->sortingOrder = 10;  // the first canvas now draws last
    button("low", nullptr, {0, 0}, {200, 100}, low);
    click({960, 540});
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 0);
}

TEST_F(UiPointerTest, TheScalerFitsTheReferenceToTheScreenAndScaleCarriesDown) {
    int clicks = 0;
    // A half-size screen: every reference pixel is half a screen pixel.
    GameObject* holder = GameObject::create("holder", canvas);
    holder->localPosition = {400, 200, 0};
    holder->localScale = {2, 2, 1};
    button("b", holder, {50, 0}, {100, 50}, clicks);  // centre at reference (500, 200), 200 x 100
    const Vec2 half{960, 540};
    click({480 + 250 - 49, 270 + 100 + 24}, half);
    EXPECT_EQ(clicks, 1);
    click({480 + 250 + 51, 270 + 100}, half);  // just outside on the right
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, APressFocusesAFieldAndAPressElsewhereEndsTheEdit) {
    GameObject* g = panel("name", nullptr, {0, 300}, {400, 60});
    auto* field = g->add<engine::InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.connectUnbound([&](const std::string& t) { ended.push_back(t); });
    click({960, 840});
    ASSERT_TRUE(field->focused);
    EXPECT_EQ(pointer.focused(), field);
    engine.input.type("Ann");
    engine.frame(1.0 / 40);
    EXPECT_EQ(field->text, "Ann");
    click({100, 100});  // the bare canvas
    EXPECT_FALSE(field->focused);
    EXPECT_EQ(ended, std::vector<std::string>{"Ann"});
    click({100, 100});
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(UiPointerTest, HoverFollowsThePointerAndDropsDestroyedButtons) {
    int clicks = 0;
    engine::Button* b = button("b", nullptr, {0, 0}, {200, 100}, clicks);
    collectInterface(engine, {1920, 1080}, nodes);
    pointer.move(nodes, {960, 540});
    EXPECT_EQ(pointer.hovered(), b);
    engine::destroy(b->gameObject());
    engine.frame(1.0 / 40);
    EXPECT_EQ(pointer.hovered(), nullptr);
}

}  // namespace
}  // namespace bs::platform

// Screen fitting, the fading label and blinking.
#include <gtest/gtest.h>

#include "engine/widgets.h"
#include "presentation/canvas_scalar_mode.h"
#include "presentation/effects.h"
#include "presentation_fixture.h"

namespace bs::test {
namespace {

using engine::GameObject;

// Covers screen fitting and two opacity effects on a simulated clock. The fit is tested first as a
// pure function of the screen size, then through a real canvas, which applies it on creation and
// again when it starts. The label and blink tests sample group opacity just before and just after
// each expected change.
TEST(ScreenFitTest, WideScreensMatchTheHeightOthersTheWidth) {
    struct Case {
        engine::Vec2 screen;
        float match;
    };
    // The switch lies at a width of twice the height: 2160 by 1080 is exactly 2 and matches the
    // height, while 2159 by 1080 falls just short and matches the width. A height of zero must
    // give 0.
    const Case cases[] = {{{2400, 1080}, 1}, {{1920, 1080}, 0}, {{2160, 1080}, 1}, {{2159, 1080}, 0},
                          {{1080, 1920}, 0}, {{800, 0}, 0}};
    for (const Case& c : cases) EXPECT_EQ(CanvasScalarMode::matchFor(c.screen), c.match) << c.screen.x << "x" << c.screen.y;
}

TEST_F(EngineTest, CanvasFitsWhenCreatedAndAgainWhenStarted) {
    GameObject* cameraObject = GameObject::create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->add<engine::Camera>();
    camera->background = {0.3f, 0.3f, 0.3f, 1};
    // Grey and no clearing differ from what the canvas should set, so the checks below prove that
    // making it changed both.
    camera->clearToColor = false;

    engine.screenSize = {2400, 1080};
    GameObject* canvas = ui::makeCanvas();
    auto* scaler = canvas->get<engine::CanvasScaler>();
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
    EXPECT_TRUE(camera->clearToColor);
    EXPECT_EQ(camera->background, engine::Color::black());
    EXPECT_EQ(canvas->tag, "canvas");

    // The size changes after creation but before the first frame, so only a second fit at start
    // can turn the match from 1 to 0.
    engine.screenSize = {1920, 1080};
    runner.step(1);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
}

TEST_F(EngineTest, ProfitLabelHoldsTwoSecondsFadesInOneStaysInFront) {
    GameObject* layer = GameObject::create("Layer");
    GameObject* label = ui::makeText(layer, "WinLabel", "+$200")->gameObject();
    label->add<profitPop>();
    ui::makePanel(layer, "LaterSibling", {10, 10});
    engine::Ref<GameObject> ref = label;
    runner.step(1);
    // The label was added first, at index 0; index 1 shows it has moved past the later sibling.
    EXPECT_EQ(label->siblingIndex(), 1);
    runner.advance(2);
    EXPECT_FLOAT_EQ(engine::groupAlpha(label), 1);
    runner.advance(0.5);
    // The tolerance covers the start-up frame: 25 ms of a one-second fade is 0.025 of opacity.
    EXPECT_NEAR(engine::groupAlpha(label), 0.5f, 0.03f);
    runner.advance(0.45);
    EXPECT_TRUE(ref);
    runner.advance(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, BlinkTogglesAfterOneSecondThenEveryHalfUntilCancelled) {
    GameObject* badge = ui::makePanel(nullptr, "Badge", {50, 50});
    auto* blink = badge->add<BlinkObject>();
    auto visible = [&] { return engine::groupAlpha(badge) > 0; };
    runner.advance(0.95);
    EXPECT_TRUE(visible());
    runner.advance(0.1);
    EXPECT_FALSE(visible());
    runner.advance(0.5);
    EXPECT_TRUE(visible());
    runner.advance(0.5);
    EXPECT_FALSE(visible());
    // The blink is cancelled while the badge is hidden, so cancelling must also bring the opacity
    // back.
    blink->cancleinvoke();
    EXPECT_TRUE(visible());
    runner.advance(3);
    EXPECT_TRUE(visible());
    EXPECT_TRUE(badge->activeSelf());
}

}  // namespace
}  // namespace bs::test

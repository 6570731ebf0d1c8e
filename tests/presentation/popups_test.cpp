// Toasts, the timed pop-ups and the toast's own fade.
#include <gtest/gtest.h>

#include "engine/widgets.h"
#include "presentation/toast.h"
#include "presentation_fixture.h"

namespace bs::test {
namespace {

using engine::GameObject;

using PopupTest = FxTest;

// Tests short-lived messages in two ways. Through the presentation service, toasts and timed
// pop-ups are checked for parent, text, sound and lifetime, each lifetime being sampled just
// before and just after its end. A second fixture builds a toast by hand with a chosen opacity and
// counts frames, so that the fade and the slide can be compared with exact values. References to
// the objects turn false when these have removed themselves.
TEST_F(PopupTest, ToastSitsAtItsPanelOriginAndGoesAfterItsDuration) {
    // The panel is placed off centre, so a local position of zero shows that the toast follows its
    // panel and not the canvas centre.
    GameObject* panel = ui::makePanel(canvas, "ToastPanel", {800, 200}, ui::kPanelColour, {0, -300});
    engine::Ref<GameObject> toast = fx->ShowToast("You are Not connected to Internet", 2, panel);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->parent(), panel);
    EXPECT_EQ(toast->localPosition, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(runner.text("Toast"), "You are Not connected to Internet");
    EXPECT_EQ(plays("popup"), 1);
    runner.advance(1.95);
    EXPECT_TRUE(toast);
    runner.advance(0.1);
    EXPECT_FALSE(toast);
}

TEST_F(PopupTest, ToastWithoutPanelGoesOnTheCanvasAndAZeroDurationGoesAtOnce) {
    engine::Ref<GameObject> toast = fx->ShowToast("Round started.", 0, nullptr);
    // Even with a zero duration the call returns a live toast; it is removed only in the next
    // frame.
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->parent(), canvas);
    runner.step(1);
    EXPECT_FALSE(toast);
}

TEST_F(PopupTest, TimedPopsShowTheirTextsAndRemoveThemselves) {
    struct Case {
        const char* name;
        std::function<GameObject*()> show;
        double lifetime;
        const char* sound;
    };
    const Case cases[] = {
        {"achievement", [&] { return fx->ShowRewarCompletePop(canvas, "High Roller complete"); }, 4.5, "popup"},
        {"level up", [&] { return fx->LevelUnlockPop(2500, 2, canvas); }, 5, "level_up_sound"},
        {"rating", [&] { return fx->ShowRatingPopUp(canvas); }, 10, "popup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases play the same clip, so each one compares with the count before its own
        // call.
        const int before = plays(c.sound);
        engine::Ref<GameObject> pop = c.show();
        ASSERT_TRUE(pop);
        EXPECT_EQ(pop->parent(), canvas);
        EXPECT_EQ(plays(c.sound), before + 1);
        // The checks fall 0.05 s either side of the end; for the 4.5 s pop-up that is 4.45 s and
        // 4.55 s.
        runner.advance(c.lifetime - 0.05);
        EXPECT_TRUE(pop);
        runner.advance(0.1);
        EXPECT_FALSE(pop);
    }
}

TEST_F(PopupTest, LevelUpPopShowsTheLevelAndTheBonusLine) {
    GameObject* pop = fx->LevelUnlockPop(2500, 2, canvas);
    // The bonus is the first argument and the level the second, but the level is the first child
    // and the bonus line the next.
    EXPECT_EQ(pop->child(0)->get<engine::Text>()->text, "2");
    EXPECT_EQ(pop->child(1)->get<engine::Text>()->text, "+$2500 CHIPS");
    GameObject* reward = fx->ShowRewarCompletePop(canvas, "Lucky Seven complete");
    EXPECT_EQ(reward->child(0)->get<engine::Text>()->text, "Lucky Seven complete");
}

// A toast of the given opacity, started. Frames are 25 ms, so the fade (4 opacity per
// second) moves 0.1 a frame and the slide (100 units per second) 2.5 units.
struct ToastFadeTest : FxTest {
    GameObject* toast = nullptr;
    Toast* fade = nullptr;
    engine::Image* picture = nullptr;
    engine::Text* text = nullptr;

    // The picture and the text get the same starting opacity, as the tests expect them to fade
    // together. The toast is started by one frame here, so later frame counts begin with the fade.
    void make(float opacity) {
        toast = ui::makePanel(canvas, "FadingToast", {600, 100}, {0, 0, 0, opacity});
        text = ui::makeText(toast, "Message", "Saved", {}, {600, 100}, 36, {1, 1, 1, opacity});
        fade = toast->add<Toast>();
        picture = toast->get<engine::Image>();
        runner.step(1);
    }
};

TEST_F(ToastFadeTest, FadesInWaitsItsDurationFadesOutAndGoes) {
    make(0);
    engine::Ref<GameObject> ref = toast;
    fade->startToast();
    // Five frames give an opacity of 5 x 0.1 = 0.5 and a downward slide of 5 x 2.5 = 12.5 units.
    runner.step(5);
    EXPECT_NEAR(picture->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(text->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(toast->localPosition.y, -12.5f, 1e-3);
    runner.step(5);
    EXPECT_FALSE(fade->fadingIn);
    EXPECT_FLOAT_EQ(picture->color.a, 1);
    runner.advance(1.95);
    EXPECT_FLOAT_EQ(picture->color.a, 1);
    // The slide ends with the fade-in: ten frames moved it 25 units, and the wait adds nothing.
    EXPECT_NEAR(toast->localPosition.y, -25.0f, 1e-3);
    // Three frames add 0.075 s to the 1.95 s already waited, which takes the toast past its two
    // seconds and into the fade-out.
    runner.step(3);
    EXPECT_TRUE(fade->fadingOut);
    runner.step(10);
    EXPECT_FALSE(ref);
}

TEST_F(ToastFadeTest, ATapStartsTheFadeOutAtOnce) {
    make(1);
    engine::Ref<GameObject> ref = toast;
    fade->clicked();
    // Four frames take 0.4 off full opacity; the seven after that make eleven, one more than the
    // ten needed to reach zero.
    runner.step(4);
    EXPECT_NEAR(picture->color.a, 0.6f, 1e-4);
    EXPECT_NEAR(text->color.a, 0.6f, 1e-4);
    runner.step(7);
    EXPECT_FALSE(ref);
}

TEST_F(PopupTest, TappingAShownToastFadesItOut) {
    engine::Ref<GameObject> toast = fx->ShowToast("Bouns not available yet", 2, canvas);
    runner.step(1);
    ASSERT_TRUE(runner.press("Toast"));
    EXPECT_TRUE(toast->get<Toast>()->fadingOut);
    // A full fade takes 0.25 s, so the toast is gone well before its own two seconds are up.
    runner.advance(0.5);
    EXPECT_FALSE(toast);
}

}  // namespace
}  // namespace bs::test

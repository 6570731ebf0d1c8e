// Message dialogs: time-outs, the yes / no / OK forms, placement and what closing runs.
#include <gtest/gtest.h>

#include "engine/widgets.h"
#include "presentation/exit_dialog.h"
#include "presentation_fixture.h"

namespace bs::test {
namespace {

using engine::GameObject;

// Drives message dialogs through the presentation service and counts which answer each one gives.
// A dialog ends by a press, by its seven-second time-out or by being destroyed, and the last two
// count as no. The yes and no counters live in the fixture and are raised by the two callbacks, so
// a test opens a dialog, moves simulated time or presses a button, then compares the counts. A Ref
// to the dialog turns false once the dialog has been destroyed.
struct DialogTest : FxTest {
    int yes = 0, no = 0;
    std::function<void()> onYes = [this] { ++yes; };
    std::function<void()> onNo = [this] { ++no; };
    // Dialogs still open run their no action when they go: let them go while the counters live.
    engine::Ref<GameObject> liveCanvas{canvas};
    // The counters are members of this struct and are destroyed before the engine in the base
    // class, so leaving the canvas to the engine would run the no actions on dead members.
    void TearDown() override { engine::destroyImmediate(liveCanvas.get()); }
};

TEST_F(DialogTest, TimedDialogsLeftAloneCloseAfterSevenSecondsAndRunNoOnce) {
    const std::function<GameObject*()> shows[] = {
        [&] { return fx->ShowDialog("Leave the table?", onYes, onNo); },
        [&] { return fx->ShowFacebookDialog("To use this feature you need to login with Facebook", onYes, onNo); },
    };
    for (const auto& show : shows) {
        yes = no = 0;
        // The sound count adds up over both rounds of the loop, so each round compares against its
        // own starting value.
        const int closes = plays("close_button_sound");
        engine::Ref<GameObject> dialog = show();
        ASSERT_TRUE(dialog);
        // 6.95 s and then 0.1 s more put the checks on either side of the seven-second limit, at
        // 6.95 s and 7.05 s.
        runner.advance(6.95);
        EXPECT_TRUE(dialog);
        EXPECT_EQ(no, 0);
        runner.advance(0.1);
        EXPECT_FALSE(dialog);
        EXPECT_EQ(yes, 0);
        EXPECT_EQ(no, 1);
        EXPECT_EQ(plays("close_button_sound"), closes + 1);
        // Another full time-out period passes here, which would expose a timer that fires again
        // after the close.
        runner.advance(8);
        EXPECT_EQ(no, 1);
    }
}

TEST_F(DialogTest, YesRunsOnlyTheYesActionAndNoOnlyTheNoAction) {
    engine::Ref<GameObject> dialog = fx->ShowDialog("Leave the table?", onYes, onNo);
    EXPECT_EQ(plays("popup"), 1);
    EXPECT_EQ(runner.text("Message"), "Leave the table?");
    EXPECT_TRUE(runner.isShown("yes"));
    EXPECT_TRUE(runner.isShown("no"));
    EXPECT_FALSE(runner.isShown("OK"));
    ASSERT_TRUE(runner.press("yes"));
    // A second tap in the same frame must not answer twice.
    runner.press("yes");
    runner.step(1);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(plays("close_button_sound"), 1);
    // Eight seconds outlast the time-out, so a timer left running after the yes would raise the no
    // count here.
    runner.advance(8);
    EXPECT_EQ(no, 0);

    fx->ShowNonDestroyDialog("Really?", onYes, onNo);
    ASSERT_TRUE(runner.press("no"));
    runner.step(1);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
    EXPECT_FALSE(runner.isShown("Message"));
}

TEST_F(DialogTest, WithoutANoActionASingleOkSitsWhereYesWasAndCountsAsYes) {
    engine::Ref<GameObject> dialog = fx->ShowDialog("You have logged out", onYes);
    runner.step(1);
    EXPECT_FALSE(runner.isShown("yes"));
    EXPECT_FALSE(runner.isShown("no"));
    GameObject* ok = runner.find("OK");
    ASSERT_NE(ok, nullptr);
    // The single button is centred horizontally but keeps the height of the dialog's second child.
    EXPECT_EQ(ok->localPosition.x, 0);
    EXPECT_EQ(ok->localPosition.y, dialog->child(1)->localPosition.y);
    ASSERT_TRUE(runner.press("OK"));
    runner.step(1);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(yes, 1);
    // Without a no action closing makes no close sound.
    EXPECT_EQ(plays("close_button_sound"), 0);
}

TEST_F(DialogTest, AnUnknownButtonLeavesTheDialogOpen) {
    engine::Ref<GameObject> dialog = fx->ShowNonDestroyDialog("Sorry", onYes, onNo);
    // The handler is called directly with a name that neither answer uses; it must run no action
    // and must not close the dialog.
    dialog->get<ExitDialog>()->OnButtonClick("maybe");
    runner.step(1);
    EXPECT_TRUE(dialog);
    EXPECT_EQ(yes + no, 0);
}

TEST_F(DialogTest, PersistentDialogStaysUntilItsSceneEndsWhichCountsAsNo) {
    engine.scenes.registerScene("Next", [](engine::Scene&) {});
    engine::Ref<GameObject> dialog = fx->ShowNonDestroyDialog("You're disconnected from internet.", onYes, onNo);
    runner.advance(30);
    EXPECT_TRUE(dialog);
    engine.scenes.loadScene("Next");
    // The scene change takes effect during this frame, and the dialog goes with the old scene;
    // being destroyed unanswered runs its no action once.
    runner.step(1);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
}

// A dialog outliving the component that asked calls nothing: not on a press, not when it
// closes by itself.
TEST_F(DialogTest, ActionsEndWithTheirReceiver) {
    struct Asker : engine::Behaviour<Asker> {
        int answers = 0;
    };
    auto* asker = GameObject::create("asker")->add<Asker>();
    auto* other = GameObject::create("other")->add<Asker>();
    // Each action captures a raw pointer, so calling one after its receiver was destroyed would
    // write to freed memory. The receiver is therefore also passed to the dialog on its own, which
    // ties the actions to its lifetime.
    auto count = [](Asker* a) { return [a] { ++a->answers; }; };
    engine::Ref<GameObject> pressed = fx->ShowNonDestroyDialog("Sorry", asker, count(asker), count(asker));
    engine::Ref<GameObject> timed = fx->ShowDialog("Leave the table?", asker, count(asker), count(asker));
    engine::Ref<GameObject> kept = fx->ShowDialog("Still here?", other, count(other), count(other));
    engine::destroyImmediate(asker->gameObject());
    runner.step(1);
    // Losing the receiver takes away the actions, not the dialog: it stays open and a press still
    // closes it.
    ASSERT_TRUE(pressed);
    pressed->get<ExitDialog>()->OnButtonClick("yes");
    runner.advance(8);
    EXPECT_FALSE(pressed);
    EXPECT_FALSE(timed);
    EXPECT_FALSE(kept);
    EXPECT_EQ(other->answers, 1);  // its time-out counted as no
}

TEST_F(DialogTest, DialogsGoToTheCanvasCentreNewestInFront) {
    GameObject* panel = ui::makePanel(canvas, "Panel", {400, 400}, ui::kPanelColour, {300, 200});
    GameObject* first = fx->ShowDialog("first", onYes, onNo);
    GameObject* second = fx->ShowDialog("second", onYes, onNo);
    // This panel is added after both dialogs, so the second one can only be the last child if the
    // dialogs move themselves to the front again during the frame.
    ui::makePanel(canvas, "Later", {10, 10});
    runner.step(1);
    EXPECT_EQ(first->parent(), canvas);
    EXPECT_EQ(second->parent(), canvas);
    EXPECT_EQ(second->localPosition, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(second->siblingIndex(), canvas->childCount() - 1);
    EXPECT_LT(first->siblingIndex(), second->siblingIndex());
    EXPECT_LT(panel->siblingIndex(), first->siblingIndex());
    // The newest one takes the press.
    ASSERT_TRUE(runner.press("yes"));
    runner.step(1);
    EXPECT_EQ(runner.text("Message"), "first");
}

}  // namespace
}  // namespace bs::test

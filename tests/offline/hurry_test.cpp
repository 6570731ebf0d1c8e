// The pace of a roll: a tap on the table hurries the roll to its settlement and the wait after
// it to the next round, with the same money and the same events; the speed button steps the
// table's speed and the profile keeps the choice.
#include "offline_fixture.h"

#include "table/roll/history_panel.h"
#include "table/table_speed.h"

namespace bs::offlinetest {
namespace {

using HurryTest = OfflineTest;

struct Visit {
    double seconds = 0;           // from the roll to the next round's open bets
    std::int64_t money = 0;       // the seat's money once settled
    std::int32_t field = 0;       // what is left on the field
    std::string netGain;          // the net gain label shown by the settlement
    std::vector<std::string> toasts;
};

// One roll of 6 and 5 with chips on the field and the pass line; `taps` on the felt every
// half second of real time while the roll is shown.
Visit playRoll(OfflineTest& t, bool taps) {
    Visit v;
    EXPECT_TRUE(t.tap("lowChip", "field"));
    EXPECT_TRUE(t.tap("lowChip", "passline"));
    t.rollFaces(6, 5);
    const double start = t.engine->clock.realTime();
    double lastTap = start;
    std::string netGain;
    for (int frame = 0; frame < 20000 && !t.tableReady(); ++frame) {
        if (taps && t.engine->clock.realTime() - lastTap >= 0.5) {
            t.engine->input.pointerPress({640, 360});
            t.engine->input.pointerRelease({640, 360});
            lastTap = t.engine->clock.realTime();
        }
        t.runner->step(1);
        if (engine::GameObject* label = t.controller()->NetGain.get(); label && label->activeSelf())
            netGain = t.controller()->NetGainText->text;
    }
    EXPECT_TRUE(t.tableReady());
    v.seconds = t.engine->clock.realTime() - start;
    v.money = t.record()->money;
    v.field = t.bet("field");
    v.netGain = netGain;
    v.toasts = t.toasts();
    return v;
}

TEST_F(HurryTest, ATapHurriesTheRollAndChangesNothingButTheTime) {
    openTable();
    const Visit normal = playRoll(*this, false);
    // The same table again, from the same start.
    LocalPlayer::balance(10000);
    openTable();
    const Visit hurried = playRoll(*this, true);

    EXPECT_EQ(hurried.money, normal.money);
    EXPECT_EQ(hurried.field, normal.field);
    EXPECT_EQ(hurried.netGain, normal.netGain);
    EXPECT_FALSE(normal.netGain.empty());
    // The throw, the call-out and the wait after the settlement run six times faster; the
    // settlement itself keeps the table's pace.
    EXPECT_LT(hurried.seconds, normal.seconds * 0.6) << normal.seconds << " s, hurried " << hurried.seconds << " s";
    EXPECT_GT(hurried.seconds, 1.0);
    // Bets open again at the table's own speed, and no tap on the felt became a refused bet.
    EXPECT_DOUBLE_EQ(engine->clock.timeScale(), 1.0);
    EXPECT_FALSE(RollHurry::isOpen());
    EXPECT_EQ(std::count(hurried.toasts.begin(), hurried.toasts.end(), "Wait for the round to start!"), 0);
}

TEST_F(HurryTest, ATapWhileBettingIsABetNotAHurry) {
    openTable();
    ASSERT_TRUE(tap("lowChip", "field"));
    engine->input.pointerPress({640, 360});
    runner->step(1);
    EXPECT_FALSE(RollHurry::hurried());
    EXPECT_DOUBLE_EQ(engine->clock.timeScale(), 1.0);
}

TEST_F(HurryTest, TheSpeedButtonStepsTheSpeedAndTheProfileKeepsIt) {
    engine::Settings::set(kTableSpeedSetting, "fast");
    openTable();
    // The operator's setting until the player chooses.
    EXPECT_DOUBLE_EQ(engine->clock.timeScale(), 1.5);
    EXPECT_EQ(runner->text("tableSpeed"), "SPEED 1.5x");
    struct Step {
        const char* stored;
        double factor;
        const char* caption;
    };
    for (const Step s : {Step{"fastest", 2.5, "SPEED 2.5x"}, Step{"normal", 1.0, "SPEED 1x"}, Step{"fast", 1.5, "SPEED 1.5x"},
                         Step{"fastest", 2.5, "SPEED 2.5x"}}) {
        ASSERT_TRUE(runner->press("tableSpeed"));
        runner->step(1);
        EXPECT_EQ(storedText(kTableSpeedPreference), s.stored);
        EXPECT_DOUBLE_EQ(engine->clock.timeScale(), s.factor);
        EXPECT_EQ(runner->text("tableSpeed"), s.caption);
    }
    // The next visit starts at the player's choice, whatever the setting says.
    engine::Settings::set(kTableSpeedSetting, "normal");
    openTable();
    EXPECT_DOUBLE_EQ(engine->clock.timeScale(), 2.5);
    EXPECT_EQ(runner->text("tableSpeed"), "SPEED 2.5x");
}

}  // namespace
}  // namespace bs::offlinetest

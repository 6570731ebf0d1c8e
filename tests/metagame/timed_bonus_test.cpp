// The bonus reel every two hours, the spin wheel every day, the mystery gift in its window, and
// the amounts of each by level tier.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "home/bonus_panel.h"
#include "home/free_chips_panel.h"
#include "metagame/metagame_fixture.h"
#include "profile/timed_bonus.h"

namespace bs::uitest {
namespace {

// Checks the timed gifts from their tables up to the payment: which tier a level gives, where a
// planned spin stops, when a gift is due and what reaches the balance and the store. rowTimes()
// turns a tier's base row into the set of amounts a random prize may have; prizes use factor 200,
// while the reel's cells before a roll use 300. Due times follow the pinned wall clock, which
// wallClockAt() moves, while runner->advance() plays rolls and toasts and leaves that clock where
// it is. The last time taken is set before startHome(), so that the screen starts with it.
std::set<std::int64_t> rowTimes(int tier, std::int64_t factor) {
    std::set<std::int64_t> out;
    for (std::int64_t base : bonusBaseValues(tier)) out.insert(base * factor);
    return out;
}

// Drops the leading dollar sign; stoll stops at the first character after the digits, so "$500
// Chips" gives 500. A text with no digits there throws.
std::int64_t amountOf(const std::string& text) { return std::stoll(text.substr(1)); }

// The table pairs the first and last level of the tiers: 5 and 7 both give 3, 8 already gives 4.
// Tier 6 still holds at 99, and a negative level falls to tier 1.
TEST(BonusTiers, TheTierFollowsTheLevel) {
    const struct {
        std::int64_t level;
        int tier;
    } cases[] = {{1, 1},  {2, 1},  {3, 2},  {4, 2},  {5, 3},  {7, 3},   {8, 4},
                 {11, 4}, {12, 5}, {14, 5}, {15, 6}, {99, 6}, {-3, 1}};
    for (const auto& c : cases) EXPECT_EQ(bonusTierForLevel(c.level), c.tier) << c.level;
}

TEST(SpinWheelSteps, EachStepCountStopsAtItsSlot) {
    const struct {
        int randomVal;
        int slot;
        int phase3Counts;
    } cases[] = {{15, 6, 11}, {16, 8, 11}, {17, 10, 11}, {18, 1, 12}, {19, 4, 13},
                 {20, 6, 13}, {21, 8, 13}, {22, 11, 14}, {23, 2, 15}, {24, 4, 15}};
    for (const auto& c : cases) {
        const WheelSpin spin = planWheelSpin(c.randomVal);
        float angle = 0;
        for (const WheelStep& step : spin.steps) angle += step.angle;
        // phaseCounts is indexed from 0: phases 1 and 2 take the drawn number itself, phase 3 its
        // own count and phase 4 a single step.
        EXPECT_EQ(spin.phaseCounts[0], c.randomVal) << c.randomVal;
        EXPECT_EQ(spin.phaseCounts[1], c.randomVal) << c.randomVal;
        EXPECT_EQ(spin.phaseCounts[2], c.phase3Counts) << c.randomVal;
        EXPECT_EQ(spin.phaseCounts[3], 1) << c.randomVal;
        EXPECT_EQ(wheelSlotForAngle(angle), c.slot) << c.randomVal;
        // The wheel slows down: the last step of phase 1 waits 0.05 s, of phase 3 0.2 s.
        EXPECT_EQ(std::string(wheelSound(spin.steps.front().phase)), "spinwheelfast");
        EXPECT_EQ(std::string(wheelSound(spin.steps.back().phase)), "spinwheelslow");
    }
    // With twelve slots of 30 degrees, 359.8 lands on 360 and so on slot 0, and 47, between 30 and
    // 60, goes on to slot 2.
    EXPECT_EQ(wheelSlotForAngle(359.8f), 0);  // a full turn is slot 0 again
    EXPECT_EQ(wheelSlotForAngle(47), 2);      // between slots: one slot on
}

// Level 15 in memory over a stored 2 still gives tier 1, so a level gained in play does not raise
// a prize until it is saved.
TEST_F(MetagameTest, TheTierIsTakenFromTheStoredLevel) {
    storeLevel(2);
    LocalPlayer::level(15);  // ahead of the stored level until the next save
    EXPECT_EQ(storedBonusTier(), 1);
    LocalPlayer::SaveLocalPlayer();
    EXPECT_EQ(storedBonusTier(), 6);
}

TEST_F(MetagameTest, TheBonusComesAfterTwoHoursAndPaysOnceADoublePress) {
    // 7170 seconds ago, so 30 of the 7200 are left.
    LocalPlayer::lastBounsTime(now.addSeconds(-(2 * 3600 - 30)));
    startHome();
    EXPECT_EQ(runner->text("bounstext"), "00:00:30");
    ASSERT_TRUE(runner->press("bouns"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Bouns not available yet"});
    EXPECT_FALSE(runner->isShown("BonusPanel"));

    wallClockAt(31);
    runner->advance(2.1);
    ASSERT_TRUE(runner->press("bouns"));
    ASSERT_TRUE(runner->isShown("BonusPanel"));
    auto* bonus = runner->find("BonusPanel")->get<HomeSceneBouns>();
    EXPECT_EQ(bonus->cells().size(), 100u);
    for (engine::Text* cell : bonus->cells()) EXPECT_TRUE(rowTimes(1, 300).count(amountOf(cell->text))) << cell->text;

    const std::int64_t before = LocalPlayer::balance();
    ASSERT_TRUE(runner->press("bonusroll"));
    // The result is left unchecked because the button may or may not take this press; what counts
    // is that the balance grows by one prize.
    runner->press("bonusroll");  // a second press during the roll
    runner->advance(1);
    ASSERT_TRUE(runner->press("bonusback"));  // ignored while rolling
    EXPECT_TRUE(runner->isShown("BonusPanel"));
    runner->advance(3);
    const std::int64_t prize = bonus->lastPrize();
    EXPECT_TRUE(rowTimes(1, 200).count(prize)) << prize;
    EXPECT_EQ(amountOf(bonus->cells()[2]->text), prize);
    EXPECT_EQ(LocalPlayer::balance(), before + prize);
    EXPECT_EQ(toasts(), std::vector<std::string>{"You won $" + std::to_string(prize) + " Chips "});
    EXPECT_EQ(LocalPlayer::lastBounsTime(), now.addSeconds(31));
    EXPECT_EQ(storedText("_lastBouns"), now.addSeconds(31).toString());
    EXPECT_EQ(storedText("_balance"), std::to_string(before + prize));

    runner->advance(3.1);
    EXPECT_FALSE(runner->isShown("BonusPanel"));
    EXPECT_EQ(LocalPlayer::balance(), before + prize);
    runner->advance(2.6);
    ASSERT_TRUE(runner->press("bouns"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Bouns not available yet"});
}

TEST_F(MetagameTest, TheBonusPaysFromTheRowOfTheTier) {
    for (const std::int64_t level : {3, 6, 9, 13, 20}) {
        storeLevel(level);
        const int tier = bonusTierForLevel(level);
        LocalPlayer::lastBounsTime(engine::DateTime::now().addDays(-1));
        startHome();
        ASSERT_TRUE(runner->press("bouns")) << level;
        auto* bonus = runner->find("BonusPanel")->get<HomeSceneBouns>();
        ASSERT_TRUE(runner->press("bonusroll")) << level;
        runner->advance(8);
        EXPECT_FALSE(runner->isShown("BonusPanel")) << level;
        EXPECT_TRUE(rowTimes(tier, 200).count(bonus->lastPrize())) << level << " paid " << bonus->lastPrize();
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(rowTimes(tier, 200).count(amountOf(bonus->cells()[static_cast<std::size_t>(i)]->text)));
        wallClockAt(0);
    }
}

TEST_F(MetagameTest, TheWheelTurnsOnceADayAndPaysTheSlotItStopsOn) {
    // Level 5 is tier 3, hence spinWheelValues(3) below. 23 hours since the last spin leave one
    // hour.
    storeLevel(5);
    LocalPlayer::SpinWheelTime(now.addHours(-23));
    startHome();
    ASSERT_TRUE(runner->press("freechips"));
    auto* wheel = runner->find("SpinPanel")->get<SpinWheelAnimation>();
    EXPECT_TRUE(runner->find("SpinPanel")->find("notAvailablePanel")->activeInHierarchy());
    runner->step(1);
    EXPECT_EQ(runner->text("timeLeftHoursText"), "01");
    EXPECT_EQ(runner->text("timeLeftMinutesText"), "00");
    EXPECT_EQ(runner->text("timeLeftSecondsText"), "00");
    EXPECT_FALSE(runner->press("spinbutton"));

    // The labels show the tier's row, slot by slot.
    const auto& row = spinWheelValues(3);
    for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(wheel->SpinWheelText[k]->text, std::to_string(row[k]));

    // 3600 seconds complete the 24 hours; the panel is closed and opened again to show the wheel
    // as available.
    wallClockAt(3601);
    ASSERT_TRUE(runner->press("freechipsclose"));
    ASSERT_TRUE(runner->press("freechips"));
    ASSERT_TRUE(runner->find("SpinPanel")->find("availablePanel")->activeInHierarchy());

    const std::int64_t before = LocalPlayer::balance();
    ASSERT_TRUE(runner->press("spinbutton"));
    runner->press("spinbutton");
    ASSERT_TRUE(runner->press("toggle"));  // toggling does nothing while it spins
    EXPECT_TRUE(runner->isShown("SpinPanel"));
    // Passes if the press is refused or if it lands and the panel stays; a closed panel would
    // fail.
    EXPECT_FALSE(runner->press("freechipsclose") && !runner->isShown("FreeChipsPanel"));
    runner->advance(30);
    ASSERT_FALSE(wheel->spinning());
    const int slot = wheel->lastSlot();
    ASSERT_GE(slot, 0);
    // The paid slot must be the one the wheel shows, so it is derived again from the angle the
    // wheel is left at.
    EXPECT_EQ(slot, wheelSlotForAngle(wheel->spinWheel->localEulerAngles.z));
    EXPECT_EQ(LocalPlayer::balance(), before + row[static_cast<std::size_t>(slot)]);
    EXPECT_EQ(wheel->congratsText->text, "$" + std::to_string(row[static_cast<std::size_t>(slot)]) + " Chips");
    // Marked taken in the same save that holds the chips.
    EXPECT_EQ(storedText("_spinwheeltime"), now.addSeconds(3601).toString());
    EXPECT_EQ(storedText("_balance"), std::to_string(before + row[static_cast<std::size_t>(slot)]));
    EXPECT_TRUE(runner->find("SpinPanel")->find("notAvailablePanel")->activeInHierarchy());
    EXPECT_FALSE(wheel->SpinWheelButtonEnable->activeSelf());
    EXPECT_GT(plays("spinwheelfast"), 0);
    EXPECT_GT(plays("spinwheelslow"), 0);

    // Reopened, the wheel is still spent.
    ASSERT_TRUE(runner->press("freechipsclose"));
    ASSERT_TRUE(runner->press("freechips"));
    // The handler is called past the disabled button, so it has to refuse a second spin on its
    // own.
    wheel->OnSpinButtonClicked();
    runner->advance(30);
    EXPECT_EQ(LocalPlayer::balance(), before + row[static_cast<std::size_t>(slot)]);
}

TEST_F(MetagameTest, TheMysteryGiftOpensInItsWindowAndPaysOnce) {
    LocalPlayer::MystryTime(now.addHours(-12));
    // The gift is due at MystryTime plus this many hours; with 0 it has been due for twelve hours.
    LocalPlayer::lastMysteryAddTime(0);
    startHome();
    ASSERT_TRUE(runner->press("freechips"));
    ASSERT_TRUE(runner->press("toggle"));
    ASSERT_TRUE(runner->isShown("MysteryPanel"));
    auto* mystery = runner->find("MysteryPanel")->get<MysteryGiftAnimation>();
    ASSERT_TRUE(mystery->available());

    const std::int64_t before = LocalPlayer::balance();
    ASSERT_TRUE(runner->press("mysteryopen"));
    runner->press("mysteryopen");
    EXPECT_FALSE(runner->press("toggle") && !runner->isShown("MysteryPanel"));
    runner->advance(3);
    ASSERT_FALSE(mystery->opening());
    const std::int64_t prize = mystery->lastPrize();
    EXPECT_TRUE(rowTimes(1, 200).count(prize)) << prize;
    EXPECT_EQ(LocalPlayer::balance(), before + prize);
    EXPECT_EQ(mystery->amount->text, "$" + std::to_string(prize) + " Chips");
    EXPECT_EQ(plays("cheatbox"), 1);
    EXPECT_EQ(storedText("_balance"), std::to_string(before + prize));

    // Opening sets a new wait of 4 to 13 hours and starts it at the current clock, so the next
    // gift follows from both fields.
    const float delay = LocalPlayer::lastMysteryAddTime();
    EXPECT_GE(delay, 4.0f);
    EXPECT_LE(delay, 13.0f);
    EXPECT_EQ(LocalPlayer::MystryTime(), now);
    EXPECT_TRUE(runner->find("MysteryPanel")->find("notAvailablePanel")->activeInHierarchy());
    EXPECT_FALSE(runner->press("mysteryopen"));

    // Hours to whole seconds: 4.5 would give 16200. The two seconds either side absorb the
    // fraction cut off here.
    const auto due = static_cast<std::int64_t>(static_cast<double>(delay) * 3600.0);
    wallClockAt(due - 2);
    EXPECT_FALSE(mystery->available());
    wallClockAt(due + 2);
    EXPECT_TRUE(mystery->available());
    // Away to the wheel and back, so the panel is shown afresh and picks up that the gift is due.
    ASSERT_TRUE(runner->press("toggle"));
    ASSERT_TRUE(runner->press("toggle"));
    EXPECT_TRUE(runner->find("MysteryPanel")->find("availablePanel")->activeInHierarchy());
}

}  // namespace
}  // namespace bs::uitest

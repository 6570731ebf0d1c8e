// The betting tools at the offline table around the roll: in the moment after ROLL, while the
// camera turns and bets are still open, a take-back is refused whole, with the round driver's
// message and nothing changed; and level progress counts only the chips still on the table when
// the dice roll.
#include "offline_fixture.h"

#include <algorithm>

namespace bs::offlinetest {
namespace {

struct ToolsAtRollTest : OfflineTest {
    std::int64_t stake() const { return record()->money + record()->totalBets; }
    int toastsSaying(const std::string& text) const {
        const auto all = toasts();
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }
};

// A take-back pressed in the half-second after ROLL.
struct TakeBack {
    const char* name;
    // Taps or presses after the roll: "undoChip", "clearAll", or "clear" mode then a tap.
    const char* tool;
};
void PrintTo(const TakeBack& c, std::ostream* os) { *os << c.name; }
struct TakeBackAfterRollTest : ToolsAtRollTest, ::testing::WithParamInterface<TakeBack> {};

TEST_P(TakeBackAfterRollTest, IsRefusedWholeAndTheRoundsChipsStayRepeatable) {
    const TakeBack& c = GetParam();
    openTable();
    ASSERT_TRUE(tap("lowChip", "field"));
    ASSERT_TRUE(tap("lowChip", "field"));
    const std::int64_t before = stake();
    rollFaces(3, 4);  // the field loses; the dice are chosen at once
    runner->step(1);
    ASSERT_TRUE(controller()->rollRunning());
    ASSERT_TRUE(table()->canBet()) << "bets are open while the camera turns";
    const std::string tool = c.tool;
    if (tool == "clear") {
        ASSERT_TRUE(runner->press("clear"));
        table()->tableGUI()->tapLine("field");
    } else {
        ASSERT_TRUE(runner->press(tool));
    }
    runner->step(12);
    EXPECT_EQ(bet("field"), 20) << "the field stands as the dice found it";
    EXPECT_EQ(stake(), before);
    EXPECT_EQ(toastsSaying("Wait for the round to start!"), 1);
    finishRound();
    // The round's chips are still the ones REPEAT puts down.
    EXPECT_EQ(bet("field"), 0);
    ASSERT_TRUE(runner->press("repeatBets"));
    runner->step(12);
    EXPECT_EQ(bet("field"), 20);
    EXPECT_EQ(toastsSaying("No bets to repeat"), 0);
}

INSTANTIATE_TEST_SUITE_P(Offline, TakeBackAfterRollTest,
                         ::testing::Values(TakeBack{"Undo", "undoChip"}, TakeBack{"ClearAll", "clearAll"},
                                           TakeBack{"ClearModeTap", "clear"}));

// Progress is earned by what stays on the table when the dice roll: a chip taken back, by UNDO
// or a clear, earns nothing.
TEST_F(ToolsAtRollTest, LevelProgressCountsOnlyTheChipsLeftOnTheTable) {
    openTable();
    LocalPlayer::levelProgress(10);
    ASSERT_TRUE(tap("lowChip", "field"));
    ASSERT_TRUE(runner->press("undoChip"));
    ASSERT_TRUE(tap("lowChip", "big6"));
    ASSERT_TRUE(runner->press("clear"));
    ASSERT_TRUE(table()->tableGUI()->tapLine("big6"));
    runner->press("lowChip");
    runner->step(12);
    ASSERT_EQ(record()->totalBets, 0);
    rollAndFinish(3, 4);
    EXPECT_EQ(LocalPlayer::levelProgress(), 10) << "nothing was staked";

    ASSERT_TRUE(tap("lowChip", "field"));
    ASSERT_TRUE(tap("lowChip", "field"));
    ASSERT_TRUE(runner->press("undoChip"));
    runner->step(12);
    rollAndFinish(3, 4);
    const float oneChip = LocalPlayer::levelProgress() - 10;
    EXPECT_GT(oneChip, 0);
    // The same chip, staked and rolled without the tools, earns the same.
    ASSERT_TRUE(tap("lowChip", "field"));
    rollAndFinish(3, 4);
    EXPECT_FLOAT_EQ(LocalPlayer::levelProgress() - 10, 2 * oneChip);
}

}  // namespace
}  // namespace bs::offlinetest

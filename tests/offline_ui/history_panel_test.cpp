// The roll history panel: rows, their limit, the hot and cold faces and the toggles.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "offline_ui/ui_fixture.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "table/roll/history_panel.h"

namespace bs::uitest {
namespace {

using engine::GameObject;

// Feeds dice rolls to the roll history panel and reads back its rows and its hot and cold labels.
// An accepted roll goes into a list of faces, from which the labels are worked out, and moves on a
// count that numbers the rows and drives the round task. The list starts with one of each face and
// the count starts at 1, which shifts the thresholds met below. Row 0 is the newest, and a row
// keeps its cells under its first child.
struct HistoryTest : UiTest {
    HistoryPanel* history = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = ui::makeCanvas();
        makeGeneralFX();
        history = buildHistoryPanel(canvas);
        runner->step(1);
    }

    // The frame runs after the last roll, so a vector of rolls reaches the panel within one frame,
    // while separate calls get a frame each.
    void roll(const std::vector<std::pair<int, int>>& rolls) {
        for (auto [a, b] : rolls) history->DuplicateHistoryObject(a, b);
        runner->step(1);
    }
    std::string hot() const { return history->HotNumber->text; }
    std::string cold() const { return history->ColdNumber->text; }

    GameObject* cells(int row) const { return history->Scrollcontainer->child(row)->child(0); }
    std::string cellText(int row, int cell) const { return cells(row)->child(cell)->get<engine::Text>()->text; }
    std::string cellSprite(int row, int cell) const { return cells(row)->child(cell)->get<engine::Image>()->sprite; }
    int rows() const { return history->Scrollcontainer->childCount(); }
};

// Six seeded faces plus two per roll make 14 entries after four rolls and 16 after the fifth, when
// the labels appear. By then 6 has come up 11 times and 1 to 5 once each, so the cold tie goes to
// 1.
TEST_F(HistoryTest, WithTheSeedFacesTheLabelsFirstChangeAtTheFifthRoll) {
    EXPECT_EQ(history->HotAndColdNo, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    roll({{6, 6}, {6, 6}, {6, 6}, {6, 6}});
    EXPECT_EQ(hot(), "-");
    EXPECT_EQ(cold(), "-");
    roll({{6, 6}});
    EXPECT_EQ(hot(), "6");
    EXPECT_EQ(cold(), "1");
}

TEST_F(HistoryTest, AfterTheTableResetTheLabelsFirstChangeAtTheEighthRoll) {
    // The reset drops the seed as well, so seven rolls make only 14 entries and the eighth makes
    // 16. Faces that never came up, such as 1, do not compete for cold.
    history->resetHistoryPanel();
    for (int i = 0; i < 7; ++i) roll({{2, 5}});
    EXPECT_EQ(hot(), "-");
    roll({{2, 3}});
    // 2 came up first and eight times; 3 came up once, last.
    EXPECT_EQ(hot(), "2");
    EXPECT_EQ(cold(), "3");
}

TEST_F(HistoryTest, TiesGoToTheFaceSeenFirst) {
    // Every face three times over the seed: hot and cold are both the first face.
    roll({{1, 2}, {3, 4}, {5, 6}, {6, 5}, {4, 3}, {2, 1}});
    EXPECT_EQ(hot(), "1");
    EXPECT_EQ(cold(), "1");

    // After a reset the order of first appearance decides, not the face's number.
    history->resetHistoryPanel();
    // 6, 5, 4 and 3 come up three times, 2 and 1 twice, so 6 takes the hot tie and 2 the cold one
    // by having come first.
    roll({{6, 5}, {4, 3}, {2, 1}, {6, 5}, {4, 3}, {2, 1}, {6, 5}, {4, 3}});
    EXPECT_EQ(hot(), "6");
    EXPECT_EQ(cold(), "2");
}

TEST_F(HistoryTest, TwentyFiveRollsLeaveRollsTwentyFiveDownToSeven) {
    for (int i = 0; i < 25; ++i) roll({{1 + i % 6, 1 + (i + 2) % 6}});
    ASSERT_EQ(rows(), 19);
    EXPECT_EQ(cellText(0, 0), "25");
    EXPECT_EQ(cellText(18, 0), "7");
    // The count holds the number the next row will get, one above the newest.
    EXPECT_EQ(history->count, 26);
    // Newest on top, laid out downwards.
    EXPECT_GT(history->Scrollcontainer->child(0)->localPosition.y, history->Scrollcontainer->child(1)->localPosition.y);
}

TEST_F(HistoryTest, ManyRollsInOneFrameKeepTheSameLimit) {
    std::vector<std::pair<int, int>> rebuild(25, {3, 4});
    roll(rebuild);
    ASSERT_EQ(rows(), 19);
    EXPECT_EQ(cellText(0, 0), "25");
    EXPECT_EQ(cellText(18, 0), "7");
}

TEST_F(HistoryTest, ARowShowsItsNumberDiceAndTotal) {
    // Sprites are looked up by face minus one, so entry 5 belongs to the six.
    history->dice[5] = "dice_red_6";
    roll({{6, 6}});
    EXPECT_EQ(cellText(0, 0), "1");
    EXPECT_EQ(cellSprite(0, 2), "dice_red_6");
    EXPECT_EQ(cellSprite(0, 3), "dice_red_6");
    EXPECT_EQ(cellText(0, 6), "12");
    roll({{1, 3}});
    EXPECT_EQ(cellText(0, 0), "2");
    EXPECT_EQ(cellSprite(0, 2), "dice_white_1");
    EXPECT_EQ(cellSprite(0, 3), "dice_white_3");
    EXPECT_EQ(cellText(0, 6), "4");
}

TEST_F(HistoryTest, FacesOutsideTheDiceAreNotListed) {
    // One bad die discards the whole roll: the valid 3 and 4 here do not reach the face list
    // either.
    roll({{0, 3}, {4, 7}});
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(history->count, 1);
    EXPECT_EQ(history->HotAndColdNo.size(), 6u);
}

TEST_F(HistoryTest, TheTwentiethRowCompletesTheRoundTaskOfSlotTwo) {
    LocalPlayer::Activetask2(2);
    // The count starts at 1, so 18 rolls bring it to 19, one short of what task 2 wants.
    for (int i = 0; i < 18; ++i) roll({{2, 2}});
    EXPECT_FALSE(LocalPlayer::DailyRoundtask());
    roll({{2, 2}});  // count is now 20
    EXPECT_TRUE(LocalPlayer::DailyRoundtask());

    // Task 4 of the slot wants thirty.
    LocalPlayer::DailyRoundtask(false);
    LocalPlayer::Activetask2(4);
    // Counting goes on from 20: nine rolls give 29 and the tenth gives 30.
    for (int i = 0; i < 9; ++i) roll({{2, 2}});
    EXPECT_FALSE(LocalPlayer::DailyRoundtask());
    roll({{2, 2}});
    EXPECT_TRUE(LocalPlayer::DailyRoundtask());
}

TEST_F(HistoryTest, TheTogglesOpenAndCloseTheList) {
    EXPECT_FALSE(runner->isShown("HistoryPanel"));
    ASSERT_TRUE(runner->press("HistoryBtnOn"));
    EXPECT_TRUE(runner->isShown("HistoryPanel"));
    EXPECT_FALSE(runner->isShown("HistoryBtnOn"));
    EXPECT_TRUE(runner->isShown("HistoryBtnOff"));
    ASSERT_TRUE(runner->press("HistoryBtnOff"));
    EXPECT_FALSE(runner->isShown("HistoryPanel"));
    EXPECT_TRUE(runner->isShown("HistoryBtnOn"));
    EXPECT_EQ(plays("buttonclick"), 2);
}

TEST_F(HistoryTest, RegistersAndLeavesWithItsObject) {
    EXPECT_EQ(HistoryPanel::Instance, history);
    engine::destroy(history->gameObject());
    // The object's removal is checked only after a frame has run; history must not be used from
    // here on.
    runner->step(1);
    EXPECT_EQ(HistoryPanel::Instance, nullptr);
}

}  // namespace
}  // namespace bs::uitest

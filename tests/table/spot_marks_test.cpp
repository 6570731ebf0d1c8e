// The marks a settled roll leaves on the felt: the player's won spots green, lost spots red,
// for a moment at both tables, the win labels left as they are.
#include "table_fixture.h"

#include "table/settlement_presenter.h"

namespace bs::test {
namespace {

struct SpotMarksTest : TableTest, ::testing::WithParamInterface<TableMode> {
    int count(const char* kind) {
        int n = 0;
        for (const auto& mark : table().SpotMarks) n += mark && !mark->destroyed() && mark->name == kind;
        return n;
    }
};

TEST_P(SpotMarksTest, WonAndLostSpotsAreMarkedForAMomentThenGo) {
    open(GetParam());
    seat().UpdateOnce = true;
    putBet("field", 10);
    putBet("prop7", 10);
    putBet("come4", 10);
    putBet("hard6", 10);
    settle();
    rules::SettlementLists lists;
    lists.won = {{"field", 20}, {"come4", 20}};
    lists.lost = {{"prop7", 10}, {"hard6", 10}};
    std::vector<SeatSettlement> settled = {{0, lists, settleLines(lists)}};
    seats().startTask(presentSettlement(GetParam(), seats(), settled, {}));
    runner.step(1);
    EXPECT_EQ(count("SpotWon"), 2);
    EXPECT_EQ(count("SpotLost"), 2);
    // The come bet on the four is marked on the box it sits in.
    EXPECT_EQ(table().spotOfLine("come4"), "comeodds4");
    for (const auto& mark : table().SpotMarks) {
        const auto* image = mark->get<engine::Image>();
        ASSERT_NE(image, nullptr);
        if (mark->name == "SpotWon") EXPECT_GT(image->color.g, image->color.r);
        else EXPECT_GT(image->color.r, image->color.g);
    }

    runner.advance(1.0);
    EXPECT_EQ(count("SpotWon") + count("SpotLost"), 4) << "still shown a second later";
    runner.advance(2.0);
    EXPECT_EQ(count("SpotWon") + count("SpotLost"), 0);
    EXPECT_EQ(winLabels().size(), 2u) << "the win labels stay as they are";
}

INSTANTIATE_TEST_SUITE_P(BothTables, SpotMarksTest, ::testing::Values(TableMode::Offline, TableMode::Multiplayer),
                         [](const auto& info) { return isMultiplayer(info.param) ? "Multiplayer" : "Offline"; });

}  // namespace
}  // namespace bs::test

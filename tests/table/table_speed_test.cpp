// The table-speed setting: its values, and the table's game time and settlement waits at each.
#include "table_fixture.h"

#include "table/settlement_presenter.h"
#include "table/table_speed.h"

namespace bs::test {
namespace {

struct SpeedCase {
    const char* setting;  // empty: unset
    double factor;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << (*c.setting ? c.setting : "unset"); }

struct TableSpeedTest : TableTest, ::testing::WithParamInterface<SpeedCase> {};

TEST_P(TableSpeedTest, ScalesTheTablesTime) {
    const SpeedCase& c = GetParam();
    if (*c.setting) engine::Settings::set(kTableSpeedSetting, c.setting);
    open(TableMode::Offline);
    EXPECT_DOUBLE_EQ(engine.clock.timeScale(), c.factor);
    EXPECT_DOUBLE_EQ(tableSeconds(0.5), 0.5 / c.factor);
    const bool unknown = *c.setting && !parseTableSpeed(c.setting);
    EXPECT_EQ(log().find("is not normal, fast or fastest") != std::string::npos, unknown);

    // The settlement's first wait (0.2 s before the losses go) and the chip's flight home follow
    // the speed.
    putBet("prop7", 10);
    settle();
    rules::SettlementLists lists;
    lists.lost = {{"prop7", 10}};
    std::vector<SeatSettlement> settled = {{0, lists, settleLines(lists)}};
    seats().startTask(presentSettlement(TableMode::Offline, seats(), settled, {}));
    const double start = engine.clock.realTime();
    double marked = -1;
    for (int frame = 0; frame < 200 && marked < 0; ++frame) {
        runner.step(1);
        if (seat().shownBet("prop7") == 0) marked = engine.clock.realTime() - start;
    }
    EXPECT_NEAR(marked, 0.2 / c.factor, 0.03);

    // Leaving the table gives the game its normal time back.
    engine::destroy(built.root);
    runner.step(1);
    EXPECT_DOUBLE_EQ(engine.clock.timeScale(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Settings, TableSpeedTest,
                         ::testing::Values(SpeedCase{"", 1.0}, SpeedCase{"normal", 1.0}, SpeedCase{"fast", 1.5},
                                           SpeedCase{"fastest", 2.5}, SpeedCase{"warp", 1.0}),
                         [](const auto& info) { return std::string(*info.param.setting ? info.param.setting : "unset"); });

}  // namespace
}  // namespace bs::test

// The table on the game's own layout asset: every line can be tapped and stacks somewhere.
#include "table/table_assets.h"
#include "table_fixture.h"

namespace bs::test {
namespace {

// Opens a multiplayer table on the shared layout asset and checks that the tappable lines have a
// button and that chips have a stack position at four seats. A final tap on the field shows that a
// region from the asset takes a real chip.
struct LayoutAssetTest : TableTest {};

TEST_F(LayoutAssetTest, EveryLineOfTheCatalogueHasARegionAndEverySeatAStack) {
    const TableLayoutLoad& load = defaultTableLayout();
    if (!load.asset) GTEST_SKIP() << load.error;
    // The asset has to be in place before open, which sets up the table.
    layout = *load.asset;
    open(TableMode::Multiplayer);
    std::vector<std::string> stacked = clickableLines();
    // Added by hand because chips also come to rest here, as pass line odds do after a tap on the
    // pass line.
    for (const char* settled : {"passlineodds", "dontpasslineodds", "player"}) stacked.push_back(settled);
    for (int n : rules::kPointNumbers) {
        stacked.push_back(rules::comeKey(n));
        stacked.push_back(rules::dontComeKey(n));
    }
    for (const std::string& line : clickableLines()) EXPECT_TRUE(table().lineButtonList.contains(line)) << line;
    for (int seatIndex = 0; seatIndex < 4; ++seatIndex)
        for (const std::string& line : stacked)
            EXPECT_TRUE(table().LinePosition(line, seatIndex)) << line << seatIndex;
    for (int n : rules::kPointNumbers) EXPECT_TRUE(table().onMarkParent->find(rules::layKey(n))) << n;

    ASSERT_TRUE(tap("field"));
    settle();
    EXPECT_EQ(drawnChips("field"), 1);
}

}  // namespace
}  // namespace bs::test

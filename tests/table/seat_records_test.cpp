// Seat records, the seat table's lookups and the chip templates by value.
#include "table_fixture.h"

namespace bs::test {
namespace {

// Checks the seat record and the choice of stack template on their own, then opens tables to test
// how seats are found and how chips are labelled and drawn. The record is plain data that Reset
// returns to its starting values, apart from two fields that must survive it. The later tests read
// the same records through the seat table, by index or by token.
TEST(CrapsPlayer3DTest, ResetEmptiesTheSeatButKeepsTheLastRoundsWinsAndVirtualIndex) {
    CrapsPlayer3D fresh;
    EXPECT_EQ(fresh.PlayerAvatarId, -1);
    EXPECT_TRUE(fresh.screenOn);
    EXPECT_FALSE(fresh.active);

    CrapsPlayer3D r;
    r.token = "t";
    r.name = "n";
    r.fbID = "f";
    r.active = r.ready = r.isbot = true;
    r.screenOn = false;
    r.money = 5'000'000'000;  // beyond 32 bits
    r.level = 7;
    r.totalWins = 3;
    r.totalBets = 4;
    r.PlayerAvatarId = 2;
    r.RoundTotalWins = 9;
    r.VirtualIndex = 3;
    r.Reset();
    EXPECT_EQ(r.token + r.name + r.fbID, "");
    EXPECT_FALSE(r.active || r.ready || r.isbot);
    // Unlike the other flags, this one starts as true, so a reset has to raise it.
    EXPECT_TRUE(r.screenOn);
    EXPECT_EQ(r.money + r.level + r.totalWins + r.totalBets, 0);
    EXPECT_EQ(r.PlayerAvatarId, -1);
    EXPECT_EQ(r.RoundTotalWins, 9);
    EXPECT_EQ(r.VirtualIndex, 3);
}

TEST(ChipStackTemplateTest, AmountsPickTheirBand) {
    // The pairs sit on the edges of the bands. From 100 up the lower edge belongs to the band, so
    // 199 gives 5 and 200 gives 6. Two cases break the order: exactly 20 gives 1 between
    // neighbours that give 2, and 41 to 49 share the last template with 1200 and more.
    const std::vector<std::pair<std::int64_t, int>> cases = {
        {20, 1},  {10, 2},  {0, 2},    {30, 2},   {31, 3},   {40, 3},    {41, 11},   {49, 11},
        {50, 4},  {99, 4},  {100, 5},  {199, 5},  {200, 6},  {399, 6},   {400, 7},   {599, 7},
        {600, 8}, {799, 8}, {800, 9},  {999, 9},  {1000, 10}, {1199, 10}, {1200, 11}, {1500, 11}};
    for (const auto& [amount, index] : cases)
        EXPECT_EQ(CrapsSeatBlock3D::chipStackTemplateIndex(amount), index) << amount;
}

struct SeatTableTest : TableTest {};

TEST_F(SeatTableTest, TokensAreFoundIgnoringCaseByIndexButExactlyBySeat) {
    open(TableMode::Multiplayer);
    seatPlayer(2, "abc123", 10);
    EXPECT_EQ(seats().Token2Index("ABC123"), 2);
    EXPECT_EQ(seats().GetBlockInfo("ABC123"), seats().GetBlockInfo(2));
    // The block lookup by token compares case, so the index and the record can be found for a
    // spelling that gives no block here.
    EXPECT_EQ(seats().GetPlayerBlock("ABC123"), nullptr);
    EXPECT_EQ(seats().GetPlayerBlock("abc123"), &seat(2));
    EXPECT_EQ(seats().Token2Index("nobody"), -1);
    EXPECT_EQ(seats().GetBlockInfo("nobody"), nullptr);
    EXPECT_EQ(seats().GetPlayerBlock(4), nullptr);
    // Index 4 has a record but no block, so a record that is found does not guarantee a seat to
    // draw on. Index 5 has neither.
    EXPECT_NE(seats().GetBlockInfo(4), nullptr);
    EXPECT_EQ(seats().GetBlockInfo(5), nullptr);
}

TEST_F(SeatTableTest, ValidChipsTakeTheStoredRoundIdAndRelabelTheChipButtons) {
    open(TableMode::Offline);
    Craps_GlobalVar::Set("roundid", "round-42");
    CrapsGameVar::ChipValue = {25, 1500, 10000, 2500000};
    // The last argument is passed over because a round id is already stored.
    seats().Setvalidchips(25, 1500, 10000, 2500000, "ignored");
    EXPECT_EQ(seats().roundID, "round-42");
    EXPECT_EQ(seats().highChipValue, 2500000);
    EXPECT_EQ(runner.text("lowChipValue"), "25");
    EXPECT_EQ(runner.text("midLowChipValue"), "1.5K");
    EXPECT_EQ(runner.text("highChipValue"), "2.5M");
    EXPECT_EQ(runner.text("clear"), "CLEAR");
    // The lowest denomination is the one selected after the chips are set.
    EXPECT_EQ(table().selectedChipValue, 25);
}

TEST_F(SeatTableTest, TheLocalSeatsChipFollowsTheDenominationOthersShareOne) {
    open(TableMode::Multiplayer);
    // The upper edge belongs to the lower chip: 10 still gives index 0 and 11 gives index 1. Above
    // 100 the last of the four is used however large the value is.
    const std::vector<std::pair<std::int64_t, int>> cases = {{5, 0}, {10, 0}, {11, 1}, {50, 1}, {100, 2}, {101, 3}, {9999, 3}};
    for (const auto& [value, index] : cases)
        EXPECT_EQ(seat(0).GetChipObject(value), seat(0).playerUniqueChips[static_cast<std::size_t>(index)].get()) << value;
    EXPECT_EQ(seat(1).GetChipObject(10), seat(1).playerUniqueChips[4].get());
}

}  // namespace
}  // namespace bs::test

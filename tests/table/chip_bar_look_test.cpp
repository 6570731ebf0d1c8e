// The chip bar's look: the chip buttons show the chip pictures, the chosen one stands raised
// with the ring on it, clear mode lowers every chip and lights the clear button, and the felt
// chips carry the values of their buttons.
#include "table_fixture.h"

#include "engine/render.h"
#include "presentation/ui_kit.h"
#include "table/chip_bar_look.h"
#include "table/seat_block.h"
#include "table/table_templates.h"

namespace bs::test {
namespace {

struct ChipBarTest : TableTest {
    engine::GameObject* chip(const char* name) { return runner.find(name); }
    bool raised(const char* name) { return chip(name)->localPosition.y > 0; }
};

TEST_F(ChipBarTest, TheChosenChipStandsRaisedAndClearModeIsLit) {
    open(TableMode::Offline);
    const char* const chips[] = {"lowChip", "midLowChip", "midHighChip", "highChip"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(chip(chips[i])->get<engine::Image>()->sprite, kChipLooks[i].picture) << chips[i];
    runner.step(1);
    EXPECT_TRUE(raised("lowChip"));
    EXPECT_FALSE(raised("highChip"));

    pressChip("highChip");
    runner.step(1);
    EXPECT_TRUE(raised("highChip"));
    EXPECT_FALSE(raised("lowChip"));
    // The ring follows the raised chip.
    EXPECT_EQ(table().chipSelector->worldPosition(), chip("highChip")->worldPosition());
    const engine::Color resting = table().clearButtonimage->color;

    pressChip("clear");
    runner.step(1);
    for (const char* name : chips) EXPECT_FALSE(raised(name)) << name;
    EXPECT_EQ(table().clearButtonimage->sprite, table().ClearSprite[1]);
    EXPECT_NE(table().clearButtonimage->color, resting);

    pressChip("clear");
    runner.step(1);
    EXPECT_TRUE(raised("highChip"));
    EXPECT_EQ(table().clearButtonimage->color, resting);
}

TEST_F(ChipBarTest, FeltChipsCarryTheirButtonsValues) {
    open(TableMode::Offline);
    runner.step(1);
    CrapsSeatBlock3D* s = table().seat(0);
    ASSERT_NE(s, nullptr);
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject* value = s->playerUniqueChips[i]->find("Value");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->get<engine::TextMesh>()->text, runner.text(std::string(i == 0   ? "lowChipValue"
                                                                               : i == 1 ? "midLowChipValue"
                                                                               : i == 2 ? "midHighChipValue"
                                                                                        : "highChipValue")));
    }
}

}  // namespace
}  // namespace bs::test

// The scene dealers: the game-wide phase and the profile's daily-task flags.
#include "table_fixture.h"

namespace bs::test {
namespace {

// Rolls fixed dice through the offline and the multiplayer dealer and follows the outcome to three
// places: the phase in CrapsGameVar, the daily-task flags in LocalPlayer and the lists the roll
// returns. The flags are raised by a matching win and stay up through later rolls, so the order of
// the rolls matters.
struct SceneDealerTest : TableTest {};

TEST_F(SceneDealerTest, ThePhaseGoesGameWideAndTheRaisedFlagsIntoTheProfile) {
    for (TableMode mode : {TableMode::Offline, TableMode::Multiplayer}) {
        open(mode);
        CrapsDealer3D* dealer = built.dealer;
        ASSERT_EQ(dealer, isMultiplayer(mode) ? static_cast<CrapsDealer3D*>(Craps_SceneDealer3D::instance)
                                              : static_cast<CrapsDealer3D*>(Craps_Offline3DDealer::instance));
        dealer->SetCurrentTableSettings(false, 6);
        EXPECT_FALSE(CrapsGameVar::ComeOut);
        EXPECT_EQ(CrapsGameVar::Marker, 6);

        // The field wins on 3 while field is the second daily task; hardways lose on 5+2.
        LocalPlayer::Activetask2(2);
        LocalPlayer::Activetask3(8);
        // The profile outlives the table, so the flags raised in the offline pass must be lowered
        // before the multiplayer pass.
        LocalPlayer::DailyRoundtask(false);
        LocalPlayer::Dailybetspotvalue(false);
        const rules::BetBook book{{"field", 10}, {"hard4", 5}};
        // The total is 7, which loses both the field and hard4, so two lines are lost and no flag
        // goes up.
        const auto& lost = dealer->rollForPlayer(book, 5, 2);
        EXPECT_FALSE(LocalPlayer::DailyRoundtask());
        EXPECT_EQ(lost.lost.size(), 2u);
        const auto& won = dealer->rollForPlayer(book, 1, 2);
        ASSERT_EQ(won.won.size(), 1u);
        // The amount includes the stake: a field bet of 10 at even money comes back as 20.
        EXPECT_EQ(won.won[0], (std::pair<std::string, std::int64_t>{"field", 20}));
        EXPECT_TRUE(LocalPlayer::DailyRoundtask());
        EXPECT_FALSE(LocalPlayer::Dailybetspotvalue());
        // Two and two make 4 the hard way, so hard4 wins and raises the other flag.
        EXPECT_TRUE(dealer->rollForPlayer(book, 2, 2).raised.Dailybetspotvalue);
        EXPECT_TRUE(LocalPlayer::Dailybetspotvalue());
        dealer->rollForPlayer({}, 3, 4);
        EXPECT_TRUE(LocalPlayer::DailyRoundtask()) << "a roll that meets nothing lowers nothing";
    }
}

}  // namespace
}  // namespace bs::test

// The offline round driver when a step of a round fails: a sound that throws as the dice land,
// in the roll button's own click, or a save that throws at the end of the settlement. The round
// ends with the money as settled, bets reopen and the player goes on rolling.
#include "offline_fixture.h"

#include "presentation/general_fx.h"
#include "support/faulty_services.h"

namespace bs::offlinetest {
namespace {

struct RoundRecoveryTest : OfflineTest {
    testfaults::ThrowingAudio audio;
    std::unique_ptr<testfaults::ThrowingPreferences> faultyPrefs;

    void SetUp() override {
        OfflineTest::SetUp();
        engine::services().audio = &audio;
        faultyPrefs = std::make_unique<testfaults::ThrowingPreferences>(*prefs);
        engine::services().prefs = faultyPrefs.get();
        engine->dontDestroyOnLoad(makeGeneralFX()->gameObject());
    }
    void TearDown() override {
        engine::services().audio = nullptr;
        OfflineTest::TearDown();
    }
};

TEST_F(RoundRecoveryTest, ASoundOrASaveThatThrowsEndsTheRoundAndThePlayerRollsOn) {
    openTable();
    ASSERT_TRUE(tap("lowChip", "passline"));

    // The dice sound throws as the dice land: the natural still pays, the next round opens.
    audio.failNext("dice_sound");
    rollAndFinish(3, 4);
    EXPECT_EQ(audio.thrown, 1);
    EXPECT_EQ(record()->money, 10010);
    EXPECT_EQ(bet("passline"), 0);
    EXPECT_EQ(shown("passline"), 0);
    EXPECT_EQ(seat()->shownMoney(), 10010);
    EXPECT_NE(logText().find("the sound device went away playing dice_sound"), std::string::npos);

    // The roll button's click sound throws: that press does nothing, the next one rolls.
    ASSERT_TRUE(tap("lowChip", "passline"));
    audio.failNext("buttonclick");
    ASSERT_TRUE(runner->press("roll"));
    runner->step(1);
    EXPECT_EQ(audio.thrown, 2);
    rollAndFinish(5, 6);
    EXPECT_EQ(record()->money, 10020);

    // The save at the end of the settlement throws: the win stands, bets reopen.
    ASSERT_TRUE(tap("lowChip", "passline"));
    faultyPrefs->failures = 1;
    rollAndFinish(3, 4);
    EXPECT_EQ(faultyPrefs->thrown, 1);
    EXPECT_EQ(record()->money, 10030);
    EXPECT_TRUE(table()->canBet());

    // Every roll counts as a settled round, those whose showing failed too.
    EXPECT_EQ(controller()->ledger().rounds, 3);

    // And the table plays on as ever, the profile saved again.
    ASSERT_TRUE(tap("lowChip", "passline"));
    rollAndFinish(2, 4);
    EXPECT_FALSE(table()->isComeOutRoll());
    EXPECT_EQ(bet("passline"), 10);
    EXPECT_EQ(record()->money, 10020);
    EXPECT_EQ(storedText("_balance"), "10030");
}

}  // namespace
}  // namespace bs::offlinetest

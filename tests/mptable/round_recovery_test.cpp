// The online table's session when a step of a round fails: a sound that throws while the seats
// show the settlement and a save that throws as the roll is settled. The settlement stands as the
// server's, the next round opens and the player goes on betting.
#include "table_fixture.h"

#include "presentation/general_fx.h"
#include "support/faulty_services.h"

using namespace bs;
using namespace bs::mptest;

namespace {

struct OnlineRoundRecoveryTest : TableTest {
    testfaults::ThrowingAudio audio;
    std::unique_ptr<testfaults::ThrowingPreferences> faultyPrefs;

    void SetUp() override {
        TableTest::SetUp();
        engine::services().audio = &audio;
        faultyPrefs = std::make_unique<testfaults::ThrowingPreferences>(*prefs);
        engine::services().prefs = faultyPrefs.get();
        engine->dontDestroyOnLoad(makeGeneralFX()->gameObject());
    }
    void TearDown() override {
        TableTest::TearDown();
        engine::services().audio = nullptr;
    }

    // Bets on the field and on any seven, settled: whatever the dice, one of them loses, and the
    // seat shows its losses first.
    void betAndSettle() {
        ASSERT_TRUE(bettingOpen());
        ASSERT_TRUE(tap("field"));
        ASSERT_TRUE(tap("prop7"));
        ASSERT_TRUE(pace([] { return seat(0).bet("field") == 10 && seat(0).bet("prop7") == 10; }, 3));
        const int settled = session()->settledRounds();
        ASSERT_TRUE(pace([&] { return session()->settledRounds() > settled; }, 8));
        ASSERT_TRUE(pace([] { return !Craps_SceneNetworkHandler3D::ResultRoutine.running(); }, 15));
    }
};

TEST_F(OnlineRoundRecoveryTest, ASoundOrASaveThatThrowsEndsTheShowingAndThePlayerBetsOn) {
    // Results long enough for a settlement to be shown to its end before the next roll, even in
    // a sanitizer build on a busy machine.
    startServer(tableRounds({"--result-seconds", "4"}));
    sitAt("p-gwen");

    // The first loss's sound throws: the rest of the showing is skipped, the seat shows the
    // settled model.
    audio.failNext("dealer_chip_collect");
    betAndSettle();
    EXPECT_EQ(audio.thrown, 1);
    const CrapsSeatBlock3D* own = Craps_SceneVar3D::instance->GetPlayerBlock(0);
    for (const char* line : {"field", "prop7"}) {
        EXPECT_EQ(seat(0).bet(line), 0) << line;
        EXPECT_EQ(own->shownBet(line), 0) << line;
    }
    EXPECT_EQ(own->shownMoney(), seat(0).record.money);

    faultyPrefs->failures = 1;
    betAndSettle();
    EXPECT_EQ(faultyPrefs->thrown, 1);
    // The end of the round still saved what leaving now would give.
    EXPECT_EQ(prefs->storedString("_balance").value_or(""), std::to_string(session()->seatMoney() + session()->seatBets()));

    // And the table plays on: bets open, a bet is taken and settled as the server settles it.
    betAndSettle();
    const int checked = session()->syncsChecked();
    ASSERT_TRUE(pace([&] { return session()->syncsChecked() > checked; }, 8));
    EXPECT_EQ(session()->syncMismatches(), 0);
    EXPECT_TRUE(bettingOpen());
    const std::string log = logText();
    EXPECT_NE(log.find("the sound device went away"), std::string::npos);
    EXPECT_NE(log.find("the disk went away"), std::string::npos);
}

}  // namespace

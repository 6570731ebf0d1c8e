// What both tables make of a settled roll: the statistics, the win rate worked out wide, the net
// gain label, and the visit's ledger that both autoplays check.
#include "table_fixture.h"

#include <limits>

#include "profile/game_rewards.h"
#include "table/round_tally.h"

namespace bs::test {
namespace {

struct RoundTallyTest : TableTest {
    void SetUp() override {
        TableTest::SetUp();
        GameRewards::playerStats = {};
    }
};

TEST_F(RoundTallyTest, BetsAndWinsRaiseTheDayAndTheStatistics) {
    tally::countBets(40);
    tally::countBets(25);
    tally::countWins(0);
    tally::countWins(90);
    const PlayerStatistics& stats = GameRewards::playerStats;
    EXPECT_EQ(LocalPlayer::Dailybetamount(), 65);
    EXPECT_EQ(stats.TBetAmt, 65);
    EXPECT_EQ(stats.MaxBetNo, 40);
    EXPECT_EQ(LocalPlayer::Dailywinamount(), 90);
    EXPECT_EQ(stats.TwinAmt, 90);
    EXPECT_EQ(stats.MaxWinNo, 90);
}

TEST_F(RoundTallyTest, WinRateInWholePercentWithoutOverflow) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t bet, won;
        const char* rate;
    };
    for (const Case& c : {Case{0, 0, "0"}, Case{0, 50, "0"}, Case{400, 150, "37"}, Case{300, 50, "16"},
                          Case{100, 250, "250"},
                          // 100 times the total won passes 64 bits; the rate does not.
                          Case{1'000'000'000'000'000, 100'000'000'000'000'000, "10000"},
                          Case{top, top, "100"}}) {
        GameRewards::playerStats.TBetAmt = c.bet;
        GameRewards::playerStats.TwinAmt = c.won;
        tally::setWinRate();
        EXPECT_EQ(GameRewards::playerStats.Winrate, c.rate) << c.bet << " " << c.won;
    }
}

TEST_F(RoundTallyTest, TheNetGainLabelShowsTextAndColour) {
    engine::GameObject* label = engine::GameObject::create("NetGain");
    label->setActive(false);
    auto* text = label->add<engine::Text>();
    tally::showNetGain(label, text, 30, 10);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(text->text, "Net Gain: -$20");
    EXPECT_EQ(text->color, tally::netGainColour(1, 0));
    tally::showNetGain(label, text, 10, 10);
    EXPECT_EQ(text->text, "Net Gain: $0");
    EXPECT_EQ(text->color, engine::Color::white());
    // Either part may be missing.
    tally::showNetGain(nullptr, text, 0, 5);
    EXPECT_EQ(text->text, "Net Gain: +$5");
    tally::showNetGain(label, nullptr, 0, 5);
}

TEST_F(RoundTallyTest, AVisitAddsUpByChipsAndByResults) {
    // 100 staked: a line of 40 lost, one of 30 paid 90, and 30 still on the table when it closed.
    VisitLedger visit;
    visit.staked = 100;
    table::SettledSeat roll;
    roll.roundBets = 40;
    roll.roundWins = 60;
    roll.paid = 90;
    visit.countSettled(roll);
    EXPECT_EQ(visit.lost, 40);
    EXPECT_EQ(visit.winnings, 60);
    EXPECT_EQ(visit.returned, 90);
    visit.returned += 30;
    visit.creditBack = 30;
    visit.bonuses = 2500;
    EXPECT_TRUE(visit.addsUp(1000, 1000 + 20 + 2500));
    EXPECT_FALSE(visit.addsUp(1000, 1000 + 20 + 2500 + 1));
    visit.returned -= 30;  // a credit-back that was never counted
    EXPECT_FALSE(visit.addsUp(1000, 1000 + 20 + 2500));
}

}  // namespace
}  // namespace bs::test

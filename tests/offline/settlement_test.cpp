// The settlement of a roll at the table: losses together first, wins from the last listed to
// the first, pushes one by one, then moves, with the waits between them in real time; and the
// net gain it shows.
#include <map>

#include "offline_fixture.h"
#include "table/round_tally.h"
#include "rules/dealer.h"

namespace bs::offlinetest {
namespace {

struct SettlementTest : OfflineTest {
    // The first moment each watched line showed no chips, and when the seat's shown money rose.
    std::map<std::string, double> emptied;
    std::vector<std::pair<double, std::int64_t>> moneyRises;
    std::optional<double> settlementStart;
    std::optional<double> boxesHidden;
    // The net gain label as it showed before the next round cleared it.
    std::string netGain;
    engine::Color netGainColour;

    // Steps the round to its end, watching the lines. The settlement begins with the bet
    // statistics (TBetAmt grows) and hides the bet boxes 1.5 s later.
    void watch(const std::vector<std::string>& lines) {
        const std::int64_t betsBefore = GameRewards::playerStats.TBetAmt;
        std::int64_t money = seat()->shownMoney();
        while (!tableReady() || !settlementStart) {
            runner->step(1);
            const double now = engine->clock.realTime();
            if (!settlementStart && GameRewards::playerStats.TBetAmt != betsBefore) settlementStart = now;
            if (settlementStart && !boxesHidden && !table()->showbetbox) boxesHidden = now;
            for (const std::string& line : lines)
                if (!emptied.contains(line) && shown(line) == 0) emptied[line] = now;
            if (seat()->shownMoney() > money) moneyRises.emplace_back(now, seat()->shownMoney() - money);
            if (engine::Text* label = controller()->NetGainText.get(); label && !label->text.empty()) {
                netGain = label->text;
                netGainColour = label->color;
            }
            money = seat()->shownMoney();
            ASSERT_LT(now, 120) << "the round did not finish";
        }
    }
};

// Come-out 6-6 against a book of six lines: the pass line and the seven lose, the don't pass
// pushes, the field, any craps and the twelve win.
TEST_F(SettlementTest, LossesThenWinsLastToFirstThenPushes) {
    openTable();
    for (const char* line : {"passline", "dontpassline", "field", "prop0", "prop12", "prop7"})
        ASSERT_TRUE(tap("lowChip", line)) << line;
    ASSERT_EQ(record()->money, 9940);

    rules::Dealer reference;
    reference.SetCurrentTableSettings(true, 0);
    const rules::SettlementLists expected = table::keptEntries(reference.rollForPlayer(seat()->betValue(), 6, 6));
    ASSERT_EQ(expected.won.size(), 3u);
    ASSERT_EQ(expected.lost.size(), 2u);
    ASSERT_EQ(expected.pushed.size(), 1u);

    rollFaces(6, 6);
    // The settlement's own waits count real time: a slow game clock does not slow them.
    ASSERT_TRUE(runner->runUntil([&] { return GameRewards::playerStats.TBetAmt > 0; }, 30));
    settlementStart = engine->clock.realTime();
    engine->clock.setTimeScale(0.5);
    watch({"passline", "dontpassline", "field", "prop0", "prop12", "prop7"});
    engine->clock.setTimeScale(1);

    ASSERT_TRUE(settlementStart && boxesHidden);
    EXPECT_NEAR(*boxesHidden - *settlementStart, 1.5, 0.03);
    // Both losses at once, 0.2 s after the boxes went.
    EXPECT_NEAR(emptied["passline"] - *boxesHidden, 0.2, 0.03);
    EXPECT_DOUBLE_EQ(emptied["prop7"], emptied["passline"]);
    // The wins, each when the one before it is home, from the last listed to the first.
    EXPECT_NEAR(emptied[expected.won[2].first] - emptied["passline"], 0.5, 0.03);
    EXPECT_LT(emptied[expected.won[2].first], emptied[expected.won[1].first]);
    EXPECT_LT(emptied[expected.won[1].first], emptied[expected.won[0].first]);
    // The push after the last win, 0.3 s on.
    EXPECT_GT(emptied["dontpassline"], emptied[expected.won[0].first] + 0.3);

    // Money rises once per win (paid with its stake) and once for the push.
    std::vector<std::int64_t> rises;
    for (const auto& [at, amount] : moneyRises) rises.push_back(amount);
    EXPECT_EQ(rises, (std::vector<std::int64_t>{expected.won[2].second, expected.won[1].second,
                                                expected.won[0].second, 10}));
    // 310 + 80 + 40 back, the push of 10, two stakes of 10 lost.
    EXPECT_EQ(record()->money, 9940 + 310 + 80 + 40 + 10);
    EXPECT_EQ(record()->totalBets, 0);
    EXPECT_EQ(netGain, "Net Gain: +$380");
    // A roll that paid the seat ends its losing streak.
    EXPECT_EQ(table()->loseCounter, 0);
    EXPECT_TRUE(table()->win);
    EXPECT_EQ(table()->interim_rounds, 0);
}

TEST_F(SettlementTest, ComeBetMovesToItsNumber) {
    openTable();
    rollAndFinish(2, 4);  // point 6
    ASSERT_TRUE(tap("lowChip", "come"));
    ASSERT_EQ(bet("come"), 10);
    rollFaces(4, 4);
    watch({"come"});
    EXPECT_EQ(bet("come8"), 10);
    EXPECT_EQ(bet("come"), 0);
    EXPECT_EQ(record()->totalBets, 10);
    EXPECT_EQ(record()->money, 9990);
    // Nothing lost, nothing won.
    EXPECT_EQ(netGain, "Net Gain: $0");
    EXPECT_EQ(netGainColour, engine::Color::white());
    EXPECT_EQ(table()->interim_rounds, 2);
    EXPECT_FALSE(table()->win);
}

TEST_F(SettlementTest, LosingRollShowsTheStakeInRed) {
    openTable();
    ASSERT_TRUE(tap("lowChip", "passline"));
    ASSERT_TRUE(tap("midLowChip", "field"));
    rollFaces(3, 4);  // pass wins 20, the field loses 20
    watch({"field"});
    EXPECT_EQ(netGain, "Net Gain: -$10");
    EXPECT_EQ(record()->money, 10000 - 30 + 20);
    EXPECT_EQ(controller()->ledger().lost, 20);
    EXPECT_EQ(controller()->ledger().winnings, 10);
}

TEST_F(SettlementTest, ClearsWaitForTheNextRound) {
    openTable();
    ASSERT_TRUE(tap("lowChip", "field"));
    rollFaces(1, 2);
    runner->step(4);
    ASSERT_TRUE(controller()->rollRunning());
    ASSERT_TRUE(runner->press("clear"));
    table()->tableGUI()->tapLine("field");
    runner->step(12);
    EXPECT_EQ(bet("field"), 10) << "a bet cannot be taken back once the dice are chosen";
    finishRound();
    EXPECT_EQ(record()->money, 10000 - 10 + 20);
}

}  // namespace
}  // namespace bs::offlinetest

// The recall of the last rounds at an online table: this client's own check of each recalled
// round, and the history panel listing them from the real server.
#include <gtest/gtest.h>

#include "multiplayer/table/round_recall.h"
#include "mptable/table_fixture.h"
#include "rules/fair_dice.h"
#include "table/roll/history_panel.h"

namespace bs::mptest {
namespace {

constexpr const char* kSeed = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";  // dice 3 and 2

ZoResponse::RecalledRound recalled() {
    ZoResponse::RecalledRound round;
    round.table = "Test Table";
    round.round = 7;
    round.time = "2027-01-04T05:00:00.000Z";
    round.commit = rules::commitmentOf(kSeed);
    round.seed = kSeed;
    round.dice = {3, 2};
    round.bets_l = {"field"};
    round.bets_v = {100};
    round.money_before = 900;
    round.money_after = 900;
    return round;
}

TEST(RoundRecallCheck, ARoundPassesOnlyWhenSeedCommitmentDiceAndWhatWasSeenAgree) {
    WatchedRounds none;
    const RecallRow sound = recallRow(recalled(), none);
    EXPECT_TRUE(sound.checked) << sound.title;
    EXPECT_NE(sound.title.find("#7 Test Table"), std::string::npos) << sound.title;
    EXPECT_NE(sound.title.find("3 + 2 = 5"), std::string::npos) << sound.title;
    EXPECT_NE(sound.detail.find("bets $100"), std::string::npos) << sound.detail;
    EXPECT_EQ(sound.detail.find("seed 00010203...1e1f"), 8u) << sound.detail;  // after the local "HH:mm"

    struct Case {
        const char* what;
        std::function<void(ZoResponse::RecalledRound&)> change;
        const char* problem;
    };
    const Case cases[] = {
        {"a die", [](auto& r) { r.dice = {3, 3}; }, "the dice do not follow from the seed"},
        {"the seed", [](auto& r) { r.seed[63] = 'e'; }, "the seed does not match the commitment"},
        {"no seed", [](auto& r) { r.seed.clear(); }, "the seed is not 64 lowercase hex characters"},
        {"one die", [](auto& r) { r.dice = {3}; }, "no dice"},
    };
    for (const Case& c : cases) {
        ZoResponse::RecalledRound round = recalled();
        c.change(round);
        const RecallRow row = recallRow(round, none);
        EXPECT_FALSE(row.checked) << c.what;
        EXPECT_NE(row.title.find(std::string("NOT CHECKED: ") + c.problem), std::string::npos) << row.title;
    }

    // A round watched at the table must be recalled as it was shown there.
    WatchedRounds watched;
    watched.committed(recalled().commit);
    EXPECT_TRUE(watched.revealed(kSeed, 3, 2));
    EXPECT_TRUE(recallRow(recalled(), watched).checked);
    WatchedRounds lied;
    lied.committed(recalled().commit);
    EXPECT_FALSE(lied.revealed(kSeed, 4, 4));  // the dice shown then were not the seed's
    EXPECT_EQ(lied.unfairReveals(), 1);
    EXPECT_FALSE(recallRow(recalled(), lied).checked);
}

struct RoundRecallTest : TableTest {};

TEST_F(RoundRecallTest, TheHistoryPanelListsTheLastRoundsEachChecked) {
    // A betting window long enough for the tap to land in it on a slow (sanitized) build.
    startServer(tableRounds({"--betting-seconds", "2", "--clock-tick-seconds", "0.5", "--result-seconds", "0.1"}));
    sitAt("p-recall");
    HistoryPanel* panel = HistoryPanel::Instance;
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->RecallBtn->activeSelf());  // the online table offers the recall
    ASSERT_TRUE(bettingOpen(1));
    ASSERT_TRUE(tap("field"));
    ASSERT_TRUE(pace([] { return seat(0).bet("field") == 10; }, 3));
    const int settledWithTheChip = session()->settledRounds() + 1;
    ASSERT_TRUE(pace([&] { return session()->settledRounds() >= std::max(2, settledWithTheChip); }, 15));
    EXPECT_EQ(session()->watchedRounds().unfairReveals(), 0);

    runner->press("HistoryBtnOn");
    runner->press("RecallBtn");
    ASSERT_TRUE(pace([&] { return panel->recallRows.size() >= 2; }, 5));
    EXPECT_TRUE(panel->recallShowing());
    for (const RecallRow& row : panel->recallRows) EXPECT_TRUE(row.checked) << row.title;
    // The round of the tap holds its chip.
    EXPECT_TRUE(std::any_of(panel->recallRows.begin(), panel->recallRows.end(),
                            [](const RecallRow& row) { return row.detail.find("bets $10 ") != std::string::npos; }));
    // Pressed again, the rolls are back.
    runner->press("RecallBtn");
    EXPECT_FALSE(panel->recallShowing());
}

}  // namespace
}  // namespace bs::mptest

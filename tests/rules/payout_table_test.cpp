// The payouts page's table: read from the settlement's own tables, and every row says what the
// dealer really pays for it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "rules/payout_table.h"
#include "rules/phase.h"
#include "rules/settle_fixture.h"

namespace bs::rules {
namespace {

// Checks the displayed ratios against the settlement itself. The rows from payoutTable() are
// gathered into a map from bet name to ratio text, which the later tests read by name. One test
// pins the text ratioText makes of a float factor, one pins the rows, and the last turns the text
// back into numbers and compares them with a bet the dealer settles. A bet name that appears twice
// fails the calling test, since emplace refuses the second and keeps the first.
std::map<std::string, std::string> table() {
    std::map<std::string, std::string> rows;
    for (const PayoutRow& row : payoutTable()) EXPECT_TRUE(rows.emplace(row.bet, row.pays).second) << row.bet;
    return rows;
}

TEST(PayoutTable, RatiosReadAsPlayersSayThem) {
    EXPECT_EQ(ratioText(1), "1 TO 1");
    EXPECT_EQ(ratioText(1.2f), "6 TO 5");
    EXPECT_EQ(ratioText(1.5f), "3 TO 2");
    // Neither 2/3 nor 19/41 has an exact float, so the text must come from a nearby ratio of small
    // whole numbers.
    EXPECT_EQ(ratioText(2.0f / 3.0f), "2 TO 3");
    EXPECT_EQ(ratioText(19.0f / 41.0f), "19 TO 41");
    EXPECT_EQ(ratioText(1.95f), "39 TO 20");
}

TEST(PayoutTable, EveryKindOfBetHasItsRow) {
    const auto rows = table();
    EXPECT_EQ(rows.at("PASS, COME, DON'T PASS, DON'T COME"), "1 TO 1");
    EXPECT_EQ(rows.at("ODDS ON PASS, COME 4 & 10"), "2 TO 1");
    EXPECT_EQ(rows.at("ODDS ON PASS, COME 6 & 8"), "6 TO 5");
    EXPECT_EQ(rows.at("ODDS ON DON'T PASS, DON'T COME 4 & 10"), "1 TO 2");
    EXPECT_EQ(rows.at("BUY 6 & 8"), "7 TO 6");
    EXPECT_EQ(rows.at("LAY 6 & 8"), "19 TO 25");
    EXPECT_EQ(rows.at("FIELD 3, 4, 9, 10, 11"), "1 TO 1");
    EXPECT_EQ(rows.at("FIELD 2"), "2 TO 1");
    EXPECT_EQ(rows.at("FIELD 12"), "3 TO 1");
    EXPECT_EQ(rows.at("BIG 6, BIG 8"), "1 TO 1");
    EXPECT_EQ(rows.at("HARD 4, HARD 10"), "7 TO 1");
    EXPECT_EQ(rows.at("HARD 6, HARD 8"), "9 TO 1");
    EXPECT_EQ(rows.at("ANY CRAPS (2, 3, 12), ONE ROLL"), "7 TO 1");
    EXPECT_EQ(rows.at("TWO, ONE ROLL"), "30 TO 1");
    EXPECT_EQ(rows.at("SEVEN, ONE ROLL"), "4 TO 1");
    // at() throws on a missing name, but an extra row would go unseen above; the count catches it.
    EXPECT_EQ(rows.size(), 25u);
}

// A 100-chip winning bet is paid stake x (1 + N/M) by the dealer for each whole-multiple row.
TEST(PayoutTable, TheRowsMatchWhatTheDealerPays) {
    const auto rows = table();
    struct Case {
        const char* row;
        const char* line;
        Phase phase;
        int d1, d2;
    };
    // The hardways need a point phase: on a come-out roll they are off and would win nothing.
    const Case cases[] = {
        {"FIELD 12", "field", Phase::comeOut(), 6, 6},
        {"FIELD 2", "field", Phase::comeOut(), 1, 1},
        {"BIG 6, BIG 8", "big8", Phase::comeOut(), 5, 3},
        {"HARD 4, HARD 10", "hard10", Phase::point(5), 5, 5},
        {"HARD 6, HARD 8", "hard6", Phase::point(5), 3, 3},
        {"TWO, ONE ROLL", "prop2", Phase::comeOut(), 1, 1},
        {"ELEVEN, ONE ROLL", "prop11", Phase::comeOut(), 5, 6},
        {"SEVEN, ONE ROLL", "prop7", Phase::comeOut(), 3, 4},
        {"ANY CRAPS (2, 3, 12), ONE ROLL", "prop0", Phase::comeOut(), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string pays = rows.at(c.row);
        const auto to = pays.find(" TO ");
        const long long n = std::stoll(pays.substr(0, to)), m = std::stoll(pays.substr(to + 4));
        const testing::Lists lists = testing::settleWithDealer({{c.line, 100}}, c.phase, c.d1, c.d2);
        ASSERT_EQ(lists.won.size(), 1u);
        // The stake comes back with the winnings, so 3 TO 1 expects 100 + 100 * 3 / 1 = 400.
        EXPECT_EQ(lists.won[0].second, 100 + 100 * n / m);
    }
}

}  // namespace
}  // namespace bs::rules

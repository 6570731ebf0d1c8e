// Phase transitions, odds limits, the table limit and chip ranks.
#include <gtest/gtest.h>

#include "rules/limits.h"
#include "rules/phase.h"

namespace bs::rules {
namespace {

// Pins the small rules around a settlement by calling them directly with plain values, without a
// dealer or a book. For the odds checks two functions work in turn: oddsLimitFor maps an odds line
// and the marker to a base line and a multiple, and withinOddsLimit then weighs base, existing
// odds and new chip against that multiple. The loop here covers all eleven totals from both a
// come-out and a point of 6.
TEST(PhaseTest, TransitionsAfterEveryTotal) {
    for (int total = 2; total <= 12; ++total) {
        const bool point = total == 4 || total == 5 || total == 6 || total == 8 || total == 9 || total == 10;
        EXPECT_EQ(phaseAfterRoll(Phase::comeOut(), total), point ? Phase::point(total) : Phase::comeOut()) << total;
        // Point 6: the 6 (point made) and the 7 (seven-out) end it, every other total keeps it.
        const Phase after = phaseAfterRoll(Phase::point(6), total);
        EXPECT_EQ(after, total == 6 || total == 7 ? Phase::comeOut() : Phase::point(6)) << total;
    }
    EXPECT_EQ(phaseAfterRoll(Phase::point(4), 4), Phase::comeOut());
    // The 10 could set a point itself, but a point already on is not replaced by it.
    EXPECT_EQ(phaseAfterRoll(Phase::point(4), 10), Phase::point(4));
}

TEST(PhaseTest, ValidShapes) {
    EXPECT_TRUE(Phase::comeOut().isValid());
    EXPECT_TRUE(Phase::point(10).isValid());
    // Braces build the value directly, so a come-out with a marker, a point without a number and a
    // point of 7 can be tried here.
    EXPECT_FALSE((Phase{true, 6}).isValid());
    EXPECT_FALSE((Phase{false, 0}).isValid());
    EXPECT_FALSE((Phase{false, 7}).isValid());
}

TEST(OddsLimitTest, MultiplesByIndexAndOutsideTheTables) {
    EXPECT_EQ(passOddsMultiple(4), 3);
    EXPECT_EQ(passOddsMultiple(5), 4);
    EXPECT_EQ(passOddsMultiple(8), 5);
    EXPECT_EQ(passOddsMultiple(10), 3);
    // Totals that carry no odds, and indexes off either end of the table, give 0, which allows no
    // odds at all.
    EXPECT_EQ(passOddsMultiple(7), 0);
    EXPECT_EQ(dontOddsMultiple(9), 6);
    EXPECT_EQ(dontOddsMultiple(0), 0);
    EXPECT_EQ(passOddsMultiple(-1), 0);
    EXPECT_EQ(dontOddsMultiple(13), 0);
}

TEST(OddsLimitTest, TableCasesOfTheBettingChecks) {
    struct Case {
        const char* odds;
        // A come line takes its multiple from the number in its own key, not from the marker:
        // comeodds9 with marker 6 still gets 4.
        int marker;
        std::int64_t base;
        std::int64_t existing;
        std::int64_t chip;
        const char* baseKey;
        bool allowed;
    };
    const Case cases[] = {
        {"passlineodds", 4, 10, 20, 10, "passline", true},        // 30 >= 30
        {"passlineodds", 4, 10, 25, 10, "passline", false},       // 35 > 30
        {"dontpasslineodds", 6, 10, 0, 50, "dontpassline", true},  // 60 >= 50
        {"dontpasslineodds", 6, 10, 50, 20, "dontpassline", false},
        {"comeodds9", 6, 5, 0, 20, "come9", true},                 // 5 x 4 = 20
        {"comeodds9", 6, 5, 20, 1, "come9", false},
        {"dontcomeodds5", 8, 10, 55, 5, "dontcome5", true},
        {"passlineodds", 4, 0, 0, 10, "passline", false},          // no base bet during a point
    };
    for (const Case& c : cases) {
        const auto limit = oddsLimitFor(c.odds, c.marker);
        ASSERT_TRUE(limit.has_value()) << c.odds;
        EXPECT_EQ(limit->baseKey, c.baseKey);
        EXPECT_EQ(withinOddsLimit(c.base, limit->multiple, c.existing, c.chip), c.allowed)
            << c.odds << " base " << c.base << " odds " << c.existing << " chip " << c.chip;
    }
    EXPECT_FALSE(oddsLimitFor("field", 6).has_value());
    EXPECT_FALSE(oddsLimitFor("comeodds7", 6).has_value());
}

// Wrapped to signed 32 bits, the limit of 12,000,000,000 would become -884,901,888 and this bet
// would be refused.
TEST(OddsLimitTest, LargeBaseBetsDoNotWrap) {
    // 2,000,000,000 x 6 does not fit 32 bits.
    EXPECT_TRUE(withinOddsLimit(2'000'000'000, 6, 0, 2'000'000'000));
}

TEST(TableLimitTest, LimitIsInclusive) {
    EXPECT_TRUE(withinTableLimit(990, 10, 1000));
    EXPECT_FALSE(withinTableLimit(990, 20, 1000));
}

// A rank is the chip's place in the list counted from 1. Values not in the list also get 1, so
// rank 1 alone does not prove a match.
TEST(ChipRankTest, RanksByValueAndFallsBackToOne) {
    const std::array<std::int64_t, 4> chips = {10, 50, 100, 500};
    EXPECT_EQ(chipRank(10, chips), 1);
    EXPECT_EQ(chipRank(50, chips), 2);
    EXPECT_EQ(chipRank(100, chips), 3);
    EXPECT_EQ(chipRank(500, chips), 4);
    EXPECT_EQ(chipRank(75, chips), 1);
    EXPECT_EQ(chipRank(-1, chips), 1);
}

}  // namespace
}  // namespace bs::rules

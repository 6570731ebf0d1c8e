// The house's dice: the rig list, the ordinary path's distribution, the favour path's rules and
// the counters, on scripted and seeded random sources.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "offline/house_dice.h"

namespace bs {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Answers each draw with the next scripted value, checked to lie in the draw's range.
struct ScriptedRandom {
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::initializer_list<int> v) : values(v) {}
    std::deque<int> values;
    std::vector<std::pair<int, int>> asked;
    HouseRandom fn() {
        return [this](int min, int max) {
            asked.emplace_back(min, max);
            const int v = values.empty() ? min : values.front();
            if (!values.empty()) values.pop_front();
            EXPECT_GE(v, min);
            EXPECT_LT(v, max);
            return v;
        };
    }
};

HouseRandom seeded(std::uint64_t seed) {
    auto rng = std::make_shared<std::mt19937_64>(seed);
    return [rng](int min, int max) { return std::uniform_int_distribution<int>(min, max - 1)(*rng); };
}

TEST(HouseDiceTest, RigListHoldsEveryWinningPairInOrder) {
    const RigList list = HouseDice::FillRigList();
    const std::map<std::string, Pairs> expected = {
        {"prop2", {{1, 1}}},
        {"prop3", {{1, 2}, {2, 1}}},
        {"prop0", {{1, 1}, {1, 2}, {2, 1}, {6, 6}}},
        {"hard4", {{2, 2}}},
        {"big6", {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}},
        {"hard6", {{3, 3}}},
        {"prop7", {{1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 1}}},
        {"big8", {{2, 6}, {3, 5}, {4, 4}, {5, 3}, {6, 2}}},
        {"hard8", {{4, 4}}},
        {"hard10", {{5, 5}}},
        {"prop11", {{5, 6}, {6, 5}}},
        {"prop12", {{6, 6}}},
    };
    ASSERT_EQ(list.size(), expected.size());
    for (const auto& [line, pairs] : expected) {
        ASSERT_TRUE(list.contains(line)) << line;
        EXPECT_EQ(list.at(line), pairs) << line;
    }
}

TEST(HouseDiceTest, FavourPathNeedsTheCountersAboveSix) {
    // a is drawn from [1, 6); the favour path wants a + interim + lose > 6.
    struct Case {
        int interim, lose, a;
        bool favour;
    };
    for (const Case& c : {Case{0, 0, 5, false}, Case{1, 0, 5, false}, Case{0, 1, 5, false}, Case{1, 1, 4, false},
                          Case{1, 1, 5, true}, Case{2, 1, 3, false}, Case{2, 1, 4, true}, Case{0, 6, 1, true},
                          Case{9, 0, 1, true}}) {
        ScriptedRandom r{c.a};
        EXPECT_EQ(HouseDice::takesFavourPath(c.interim, c.lose, r.fn()), c.favour)
            << c.interim << "+" << c.lose << "+" << c.a;
        EXPECT_EQ(r.asked.front(), std::make_pair(1, 6));
    }
}

TEST(HouseDiceTest, OrdinaryPoolHoldsEachFaceFiveTimesAndReadsFixedPositions) {
    std::vector<int> pool;
    HouseDice::generatelist(pool, seeded(3));
    ASSERT_EQ(pool.size(), 30u);
    for (int face = 1; face <= 6; ++face) EXPECT_EQ(std::count(pool.begin(), pool.end(), face), 5) << face;

    // With every shuffle draw answering its lowest bound nothing moves, so the pool is five
    // copies of 1..6 and the positions read are exactly those drawn.
    const HouseRandom lowest = [](int min, int /*max*/) { return min; };
    std::vector<int> fixed;
    HouseDice::generatelist(fixed, lowest);
    EXPECT_EQ(fixed, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6,
                                       1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
    std::deque<int> positions = {12, 18};
    const HouseRandom reader = [&](int min, int max) {
        if (max == 13 || max == 27) {
            EXPECT_EQ(min, max == 13 ? 3 : 18);
            const int p = positions.front();
            positions.pop_front();
            return p;
        }
        return min;
    };
    EXPECT_EQ(HouseDice::ordinaryDice(fixed, reader), (DicePair{1, 1}));  // pool[12] = 1, pool[18] = 1
}

// Doubles come 2/87 each and distinct ordered pairs 5/174: the faces are drawn from the pool
// without replacement. The chi-square statistic over the 36 ordered pairs (35 degrees of
// freedom) stays below the 0.1% critical value, and the fair-dice distribution is rejected.
TEST(HouseDiceTest, OrdinaryPathMatchesItsExactDistribution) {
    constexpr int kDraws = 174'000;
    std::array<int, 36> counts{};
    std::vector<int> pool;
    const HouseRandom random = seeded(20261223);
    for (int i = 0; i < kDraws; ++i) {
        const DicePair d = HouseDice::ordinaryDice(pool, random);
        ASSERT_TRUE(d.dice1 >= 1 && d.dice1 <= 6 && d.dice2 >= 1 && d.dice2 <= 6);
        ++counts[static_cast<std::size_t>((d.dice1 - 1) * 6 + d.dice2 - 1)];
    }
    double exact = 0, fair = 0;
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) {
            const double observed = counts[static_cast<std::size_t>(a * 6 + b)];
            const double p = a == b ? 2.0 / 87 : 5.0 / 174;
            const double e = kDraws * p, f = kDraws / 36.0;
            exact += (observed - e) * (observed - e) / e;
            fair += (observed - f) * (observed - f) / f;
        }
    EXPECT_LT(exact, 66.62);
    EXPECT_GT(fair, 200.0);
}

TEST(HouseDiceTest, FavourPathPicksABookLineInBookOrderThenOneOfItsPairs) {
    const std::vector<std::string_view> book = {"big6", "field", "hard8", "passline", "prop11"};
    struct Case {
        int keyIndex, pairIndex;
        DicePair dice;
    };
    // Collected in book order: big6, hard8, prop11 (field and passline are not rig lines).
    for (const Case& c : {Case{0, 0, {1, 5}}, Case{0, 4, {5, 1}}, Case{1, 0, {4, 4}}, Case{2, 1, {6, 5}}}) {
        RigList list = HouseDice::FillRigList();
        ScriptedRandom r{c.keyIndex, c.pairIndex};
        EXPECT_EQ(HouseDice::GetDice(list, book, false, r.fn()), c.dice) << c.keyIndex << "/" << c.pairIndex;
        ASSERT_EQ(r.asked.size(), 2u);
        EXPECT_EQ(r.asked[0], std::make_pair(0, 3));
    }
}

TEST(HouseDiceTest, FavourPathWithoutARigLineRollsAces) {
    RigList list = HouseDice::FillRigList();
    ScriptedRandom r;
    EXPECT_EQ(HouseDice::GetDice(list, {"dontpassline", "passline"}, false, r.fn()), (DicePair{1, 1}));
    EXPECT_EQ(HouseDice::GetDice(list, {}, true, r.fn()), (DicePair{1, 1}));
    EXPECT_TRUE(r.asked.empty());
}

TEST(HouseDiceTest, PuckTakesTheSevenOffTheRigListForGood) {
    RigList list = HouseDice::FillRigList();
    // The only qualifying line is the seven: picked, but gone from the list, so aces.
    ScriptedRandom r{0};
    EXPECT_EQ(HouseDice::GetDice(list, {"prop7"}, true, r.fn()), (DicePair{1, 1}));
    EXPECT_FALSE(list.contains("prop7"));
    // With the puck off again the seven is still not favoured.
    ScriptedRandom again;
    EXPECT_EQ(HouseDice::GetDice(list, {"prop7"}, false, again.fn()), (DicePair{1, 1}));
    EXPECT_TRUE(again.asked.empty());
    // On the roll that takes it off, a seven collected next to another line can still be the
    // pick, and that pick rolls aces.
    RigList fresh = HouseDice::FillRigList();
    ScriptedRandom mixed{1};
    EXPECT_EQ(HouseDice::GetDice(fresh, {"hard4", "prop7"}, true, mixed.fn()), (DicePair{1, 1}));
    RigList another = HouseDice::FillRigList();
    ScriptedRandom other{0, 0};
    EXPECT_EQ(HouseDice::GetDice(another, {"hard4", "prop7"}, true, other.fn()), (DicePair{2, 2}));
}

TEST(HouseDiceTest, CountersFollowEachSettledRoll) {
    HouseDice house(seeded(1));
    struct Step {
        bool lost, won;
        int interim, lose;
        bool win;
    };
    // A roll that pays the seat ends the streak: both counters start over.
    for (const Step& s : {Step{false, false, 1, 0, false}, Step{true, false, 2, 1, false}, Step{true, false, 3, 2, false},
                          Step{true, true, 0, 0, true}, Step{true, false, 1, 1, false}, Step{false, true, 0, 0, true}}) {
        house.recordSettlement(s.lost, s.won);
        EXPECT_EQ(house.interim_rounds, s.interim);
        EXPECT_EQ(house.loseCounter, s.lose);
        EXPECT_EQ(house.win, s.win);
    }
}

// A long losing streak favours only lines that hold chips: a book of line bets is thrown the
// ordinary way (no endless aces), and a favoured win starts the streak over.
TEST(HouseDiceTest, ALosingStreakFavoursOnlyLinesHoldingChips) {
    HouseDice house(seeded(5));
    house.loseCounter = 6;
    int aces = 0, sevens = 0;
    for (int i = 0; i < 400; ++i) {
        const DicePair d = house.chooseDice({"dontpassline", "passline"}, false);
        aces += d == DicePair{1, 1};
        sevens += d.total() == 7;
    }
    EXPECT_LT(aces, 40);   // ordinary dice: about 2/87 of the rolls
    EXPECT_GT(sevens, 30);  // and sevens come, about 5/29 of them
    for (int i = 0; i < 50; ++i) EXPECT_EQ(house.chooseDice({"hard10"}, true), (DicePair{5, 5}));
    house.recordSettlement(false, true);
    EXPECT_EQ(house.loseCounter, 0);
    EXPECT_EQ(house.interim_rounds, 0);
}

}  // namespace
}  // namespace bs

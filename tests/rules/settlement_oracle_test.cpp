// Oracles: for each bet family, the expected return of a decision (or, for the line bets, of a
// whole game) computed from the settlement over all 36 dice pairs, against exact fractions from
// dice counting and the textbook payouts, written here without the engine's tables. Stakes are
// chosen where the single-precision payout equals the exact one; the float corners are pinned in
// the case table instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <ostream>

#include "rules/settlement.h"

namespace bs::rules {
namespace {

struct Fraction {
    std::int64_t num = 0;
    std::int64_t den = 1;

    Fraction(std::int64_t n = 0, std::int64_t d = 1) : num(n), den(d) {
        if (den < 0) num = -num, den = -den;
        const std::int64_t g = std::gcd(num < 0 ? -num : num, den);
        if (g > 1) num /= g, den /= g;
    }
    friend Fraction operator+(Fraction a, Fraction b) { return {a.num * b.den + b.num * a.den, a.den * b.den}; }
    friend Fraction operator-(Fraction a, Fraction b) { return {a.num * b.den - b.num * a.den, a.den * b.den}; }
    friend Fraction operator*(Fraction a, Fraction b) { return {a.num * b.num, a.den * b.den}; }
    friend Fraction operator/(Fraction a, Fraction b) { return {a.num * b.den, a.den * b.num}; }
    friend bool operator==(Fraction a, Fraction b) { return a.num == b.num && a.den == b.den; }
    friend std::ostream& operator<<(std::ostream& os, Fraction f) { return os << f.num << "/" << f.den; }
};

// Ways to roll a total with two dice.
std::int64_t ways(int total) { return total < 2 || total > 12 ? 0 : 6 - std::abs(total - 7); }
Fraction chance(int total) { return {ways(total), 36}; }
// The chance that `number` comes before a seven.
Fraction numberBeforeSeven(int number) { return {ways(number), ways(number) + 6}; }
Fraction sevenBeforeNumber(int number) { return {6, ways(number) + 6}; }

// ---- the engine's side ----

CompactBook bookOf(std::initializer_list<std::pair<LineId, std::int32_t>> lines) {
    CompactBook book;
    for (auto [line, amount] : lines) book.set(line, amount);
    return book;
}

struct Outcome {
    std::int64_t returned = 0;  // won amounts plus pushed stakes
    bool resolved = false;      // some line of the book was won, lost or pushed
    bool moved = false;
    LineId movedTo = LineId::Come;
};

Outcome outcomeOf(const CompactBook& book, Phase phase, int dice1, int dice2) {
    CompactSettlement s;
    settle(book, phase, dice1, dice2, {}, s);
    Outcome o;
    for (const LineAmount& won : s.won) o.returned += won.amount;
    for (LineId pushed : s.pushed) o.returned += book.get(pushed);
    o.resolved = !s.won.empty() || !s.lost.empty() || !s.pushed.empty();
    if (!s.moved.empty()) {
        o.moved = true;
        o.movedTo = s.moved[0].to;
    }
    return o;
}

// The expected return of one roll over all 36 pairs.
Fraction oneRollReturn(const CompactBook& book, Phase phase) {
    Fraction sum;
    for (int d1 = 1; d1 <= 6; ++d1)
        for (int d2 = 1; d2 <= 6; ++d2) sum = sum + Fraction(outcomeOf(book, phase, d1, d2).returned, 36);
    return sum;
}

// The expected return once the bet is decided: rolls that leave it standing repeat.
Fraction decisionReturn(const CompactBook& book, Phase phase) {
    std::int64_t returned = 0, resolving = 0;
    for (int d1 = 1; d1 <= 6; ++d1) {
        for (int d2 = 1; d2 <= 6; ++d2) {
            const Outcome o = outcomeOf(book, phase, d1, d2);
            if (!o.resolved) continue;
            returned += o.returned;
            ++resolving;
        }
    }
    return {returned, resolving};
}

// Net result of a line bet over a whole game: the come-out (or first roll of a new come bet)
// settles it or sets its number; then the bet rides with `odds(number)` behind it until decided.
template <class SecondBook>
Fraction lineGameNet(const CompactBook& first, Phase firstPhase, std::int32_t stake, SecondBook second,
                     std::int32_t (*odds)(int)) {
    Fraction net = Fraction(-stake);
    for (int d1 = 1; d1 <= 6; ++d1) {
        for (int d2 = 1; d2 <= 6; ++d2) {
            const Outcome o = outcomeOf(first, firstPhase, d1, d2);
            const int number = d1 + d2;
            if (o.resolved) {
                net = net + Fraction(o.returned, 36);
            } else {
                const auto [book, phase] = second(number, o);
                net = net + (decisionReturn(book, phase) - Fraction(odds(number))) / Fraction(36);
            }
        }
    }
    return net;
}

std::int32_t noOdds(int) { return 0; }
std::int32_t passOdds345(int n) { return 10 * (n == 4 || n == 10 ? 3 : n == 5 || n == 9 ? 4 : 5); }
std::int32_t dontOdds6(int) { return 2 * 6; }

// ---- the oracle's side ----

// Textbook house edges of the line bets, per chip of the base bet.
const Fraction kPassNet = Fraction(-7, 495);
const Fraction kDontPassNet = Fraction(-3, 220);

TEST(OracleTest, OneRollBets) {
    const std::int32_t s = 10;
    // The field pays 2:1 on 2, 3:1 on 12, even money on 3, 4, 9, 10, 11.
    const Fraction field = Fraction(s) * (chance(2) * 3 + chance(12) * 4 +
                                          (chance(3) + chance(4) + chance(9) + chance(10) + chance(11)) * 2);
    EXPECT_EQ(oneRollReturn(bookOf({{LineId::Field, s}}), Phase::comeOut()), field);
    EXPECT_EQ(oneRollReturn(bookOf({{LineId::Field, s}}), Phase::point(8)), field);

    struct Prop {
        LineId line;
        Fraction winChance;
        std::int64_t paysToOne;
    };
    const Prop props[] = {
        {LineId::Prop0, chance(2) + chance(3) + chance(12), 7}, {LineId::Prop2, chance(2), 30},
        {LineId::Prop3, chance(3), 15}, {LineId::Prop7, chance(7), 4},
        {LineId::Prop11, chance(11), 15}, {LineId::Prop12, chance(12), 30},
    };
    for (const Prop& p : props) {
        const Fraction expected = p.winChance * Fraction(s * (p.paysToOne + 1));
        EXPECT_EQ(oneRollReturn(bookOf({{p.line, s}}), Phase::comeOut()), expected) << lineKey(p.line);
        EXPECT_EQ(oneRollReturn(bookOf({{p.line, s}}), Phase::point(4)), expected) << lineKey(p.line);
    }
}

TEST(OracleTest, BigSixAndEight) {
    for (auto [line, number] : {std::pair{LineId::Big6, 6}, std::pair{LineId::Big8, 8}}) {
        for (Phase phase : {Phase::comeOut(), Phase::point(5)}) {
            EXPECT_EQ(decisionReturn(bookOf({{line, 10}}), phase), numberBeforeSeven(number) * Fraction(20));
        }
    }
}

TEST(OracleTest, Hardways) {
    // A hardway wins on its double, loses on a seven or the easy way: 1 way against 6 + 2 (4, 10)
    // or 6 + 4 (6, 8); pays 7:1 and 9:1.
    struct Hard {
        LineId line;
        Fraction winChance;
        std::int64_t paysToOne;
    };
    for (const Hard& h : {Hard{LineId::Hard4, {1, 9}, 7}, Hard{LineId::Hard6, {1, 11}, 9},
                          Hard{LineId::Hard8, {1, 11}, 9}, Hard{LineId::Hard10, {1, 9}, 7}}) {
        EXPECT_EQ(decisionReturn(bookOf({{h.line, 10}}), Phase::point(5)), h.winChance * Fraction(10 * (h.paysToOne + 1)))
            << lineKey(h.line);
    }
}

TEST(OracleTest, BuyAndLayBets) {
    struct NumberBet {
        LineId line;
        int number;
        std::int32_t stake;
        Fraction profitPerChip;
    };
    // Buy: 39:20 on 4 and 10, 7:5 on 5 and 9, 7:6 on 6 and 8. Lay: 19:41, 19:31, 19:25.
    const NumberBet buys[] = {
        {LineId::Buy4, 4, 20, {39, 20}}, {LineId::Buy5, 5, 10, {7, 5}}, {LineId::Buy6, 6, 6, {7, 6}},
        {LineId::Buy8, 8, 6, {7, 6}},    {LineId::Buy9, 9, 10, {7, 5}}, {LineId::Buy10, 10, 20, {39, 20}},
    };
    for (const NumberBet& b : buys) {
        const Fraction win = Fraction(b.stake) + Fraction(b.stake) * b.profitPerChip;
        EXPECT_EQ(decisionReturn(bookOf({{b.line, b.stake}}), Phase::point(b.number == 6 ? 8 : 6)),
                  numberBeforeSeven(b.number) * win)
            << lineKey(b.line);
    }
    const NumberBet lays[] = {
        {LineId::Lay4, 4, 41, {19, 41}}, {LineId::Lay5, 5, 31, {19, 31}}, {LineId::Lay6, 6, 25, {19, 25}},
        {LineId::Lay8, 8, 25, {19, 25}}, {LineId::Lay9, 9, 31, {19, 31}}, {LineId::Lay10, 10, 41, {19, 41}},
    };
    for (const NumberBet& l : lays) {
        const Fraction win = Fraction(l.stake) + Fraction(l.stake) * l.profitPerChip;
        for (Phase phase : {Phase::comeOut(), Phase::point(l.number)}) {
            EXPECT_EQ(decisionReturn(bookOf({{l.line, l.stake}}), phase), sevenBeforeNumber(l.number) * win)
                << lineKey(l.line);
        }
    }
}

TEST(OracleTest, StandingComeAndDontComeBetsWithOdds) {
    for (int i = 0; i < 6; ++i) {
        const int n = std::array{4, 5, 6, 8, 9, 10}[static_cast<std::size_t>(i)];
        // Come odds pay true odds: 2:1 on 4 and 10, 3:2 on 5 and 9, 6:5 on 6 and 8.
        const Fraction trueOdds = n == 4 || n == 10 ? Fraction(2) : n == 5 || n == 9 ? Fraction(3, 2) : Fraction(6, 5);
        const std::int32_t odds = passOdds345(n);
        const CompactBook come = bookOf({{lineAt(LineId::Come4, i), 10}, {lineAt(LineId::ComeOdds4, i), odds}});
        EXPECT_EQ(decisionReturn(come, Phase::point(n == 4 ? 5 : 4)),
                  numberBeforeSeven(n) * (Fraction(20) + Fraction(odds) * (trueOdds + Fraction(1))))
            << n;

        const CompactBook dontCome = bookOf({{lineAt(LineId::DontCome4, i), 2}, {lineAt(LineId::DontComeOdds4, i), 12}});
        const Fraction win = Fraction(4) + Fraction(12) * (Fraction(1) / trueOdds + Fraction(1));
        for (Phase phase : {Phase::comeOut(), Phase::point(n == 4 ? 5 : 4)}) {
            EXPECT_EQ(decisionReturn(dontCome, phase), sevenBeforeNumber(n) * win) << n;
        }
    }
}

TEST(OracleTest, PassAndDontPassOverAWholeGame) {
    // Full odds carry no edge, so the line's own edge is the whole game's.
    auto passPoint = [](std::int32_t (*odds)(int)) {
        return [odds](int number, const Outcome&) {
            return std::pair{bookOf({{LineId::PassLine, 10}, {LineId::PassLineOdds, odds(number)}}), Phase::point(number)};
        };
    };
    const CompactBook pass = bookOf({{LineId::PassLine, 10}});
    EXPECT_EQ(lineGameNet(pass, Phase::comeOut(), 10, passPoint(noOdds), noOdds), kPassNet * Fraction(10));
    EXPECT_EQ(lineGameNet(pass, Phase::comeOut(), 10, passPoint(passOdds345), passOdds345), kPassNet * Fraction(10));

    auto dontPoint = [](std::int32_t (*odds)(int)) {
        return [odds](int number, const Outcome&) {
            return std::pair{bookOf({{LineId::DontPassLine, 2}, {LineId::DontPassLineOdds, odds(number)}}),
                             Phase::point(number)};
        };
    };
    const CompactBook dont = bookOf({{LineId::DontPassLine, 2}});
    EXPECT_EQ(lineGameNet(dont, Phase::comeOut(), 2, dontPoint(noOdds), noOdds), kDontPassNet * Fraction(2));
    EXPECT_EQ(lineGameNet(dont, Phase::comeOut(), 2, dontPoint(dontOdds6), dontOdds6), kDontPassNet * Fraction(2));
}

TEST(OracleTest, NewComeAndDontComeBetsOverAWholeGame) {
    // The new bet moves to its number; the standing bet then rides in the point phase.
    auto standing = [](std::int32_t stake) {
        return [stake](int, const Outcome& o) {
            EXPECT_TRUE(o.moved);
            return std::pair{bookOf({{o.movedTo, stake}}), Phase::point(6)};
        };
    };
    EXPECT_EQ(lineGameNet(bookOf({{LineId::Come, 10}}), Phase::point(6), 10, standing(10), noOdds), kPassNet * Fraction(10));
    EXPECT_EQ(lineGameNet(bookOf({{LineId::DontCome, 2}}), Phase::point(6), 2, standing(2), noOdds),
              kDontPassNet * Fraction(2));
}

}  // namespace
}  // namespace bs::rules

// Properties of settlement over random books, every dice pair and both phases: each line is
// settled at most once, losses take what the book holds, wins return at least the stake, one-roll
// bets always resolve, and the side regions are never touched.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "rules/settlement.h"

namespace bs::rules {
namespace {

bool isOneRoll(LineId line) {
    return line == LineId::Field || (line >= LineId::Prop0 && line <= LineId::Prop12);
}

// The odds line listed beside a base line even when it holds nothing.
bool isCompanionOdds(LineId line) {
    return line == LineId::PassLineOdds || line == LineId::DontPassLineOdds ||
           (line >= LineId::ComeOdds4 && line <= LineId::ComeOdds10) ||
           (line >= LineId::DontComeOdds4 && line <= LineId::DontComeOdds10);
}

TEST(SettlementPropertyTest, RandomBooksSettleEachLineOnceAndConsistently) {
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> amount(0, 1000);
    std::bernoulli_distribution holds(0.4);
    const Phase phases[] = {Phase::comeOut(), Phase::point(4), Phase::point(5), Phase::point(6),
                            Phase::point(8), Phase::point(9), Phase::point(10)};
    CompactSettlement s;

    for (int round = 0; round < 300; ++round) {
        CompactBook book;
        for (std::size_t i = 0; i < kLineCount; ++i) {
            if (holds(random)) book.set(static_cast<LineId>(i), amount(random));
        }
        for (Phase phase : phases) {
            for (int d1 = 1; d1 <= 6; ++d1) {
                for (int d2 = 1; d2 <= 6; ++d2) {
                    settle(book, phase, d1, d2, {}, s);
                    std::array<int, kLineCount> listed{};
                    for (const LineAmount& e : s.won) {
                        ++listed[indexOf(e.line)];
                        EXPECT_GE(e.amount, book.get(e.line));
                    }
                    for (const LineAmount& e : s.lost) {
                        ++listed[indexOf(e.line)];
                        EXPECT_EQ(e.amount, book.get(e.line));
                    }
                    for (LineId line : s.pushed) ++listed[indexOf(line)];
                    for (const LineMove& m : s.moved) {
                        ++listed[indexOf(m.from)];
                        EXPECT_TRUE(book.holds(m.from));
                    }
                    for (std::size_t i = 0; i < kLineCount; ++i) {
                        const auto line = static_cast<LineId>(i);
                        ASSERT_LE(listed[i], 1) << lineKey(line) << " on " << d1 << "+" << d2;
                        if (listed[i] && !book.holds(line)) {
                            EXPECT_TRUE(isCompanionOdds(line)) << lineKey(line);
                        }
                        if (isOneRoll(line) && book.holds(line)) {
                            EXPECT_EQ(listed[i], 1) << lineKey(line);
                        }
                    }
                    EXPECT_EQ(listed[indexOf(LineId::PassLineSide)], 0);
                    EXPECT_EQ(listed[indexOf(LineId::DontPassLineSide)], 0);
                }
            }
        }
    }
}

}  // namespace
}  // namespace bs::rules

// Payout tables by dice total and the amounts they return for a stake.
#pragma once

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "float arithmetic must be evaluated in single precision (SSE, not x87)"
#endif

#include "rules/line_id.h"

namespace bs::rules {

// Single-precision factors indexed by the dice total; only the point numbers are non-zero.
// Each entry is the float nearest to the fraction it stands for.
inline constexpr std::array<float, 13> kPassOddsFactor = {
    0, 0, 0, 0, 2.0f, 1.5f, 1.2f, 0, 1.2f, 1.5f, 2.0f, 0, 0};
inline constexpr std::array<float, 13> kDontOddsFactor = {
    0, 0, 0, 0, 0.5f, 2.0f / 3.0f, 5.0f / 6.0f, 0, 5.0f / 6.0f, 2.0f / 3.0f, 0.5f, 0, 0};
inline constexpr std::array<float, 13> kBuyFactor = {
    0, 0, 0, 0, 1.95f, 1.4f, 7.0f / 6.0f, 0, 7.0f / 6.0f, 1.4f, 1.95f, 0, 0};
inline constexpr std::array<float, 13> kLayFactor = {
    0, 0, 0, 0, 19.0f / 41.0f, 19.0f / 31.0f, 0.76f, 0, 0.76f, 19.0f / 31.0f, 19.0f / 41.0f, 0, 0};

// What the field adds to the stake, by total.
inline constexpr std::array<int, 13> kFieldMultiplier = {0, 0, 2, 1, 1, 0, 0, 0, 0, 1, 1, 1, 3};

// What a winning bet returns as a whole multiple of its stake, stake included.
inline constexpr int kBigMultiple = 2;  // big 6 and big 8
// Hardways: 4 and 10 return 8 times the stake, 6 and 8 ten times.
constexpr int hardwayMultiple(int total) { return total == 4 || total == 10 ? 8 : 10; }
// The one-roll propositions: any craps, 2, 3, 7, 11 and 12.
struct PropositionPayout {
    LineId line;
    int multiple;
};
inline constexpr std::array<PropositionPayout, 6> kPropositionPayouts = {{
    {LineId::Prop0, 8}, {LineId::Prop2, 31}, {LineId::Prop3, 16},
    {LineId::Prop7, 5}, {LineId::Prop11, 16}, {LineId::Prop12, 31},
}};

// The entry of a factor table, 0 outside it.
inline float factorAt(const std::array<float, 13>& table, int total) {
    return total >= 0 && total < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(total)] : 0.0f;
}

// The smallest whole number not below `value`. Inline and without a library call, for the
// settlement of every roll: below 2^62 the truncation toward zero is exact, and one step up
// is needed only when it fell short.
inline std::int64_t ceilToInt64(float value) {
    if (!(value > -0x1p62f && value < 0x1p62f)) return static_cast<std::int64_t>(std::ceil(value));
    const auto truncated = static_cast<std::int64_t>(value);
    return truncated + (static_cast<float>(truncated) < value ? 1 : 0);
}

// Everything returned for `stake` on a line paying at `factor`, stake included: the float
// (factor + 1) times the stake as a float, rounded to single precision, then rounded up.
// Kept in single precision on purpose: it fixes the house's rounding of every odds-style payout.
// The sum and the product are two float operations: there is no multiply-add to fuse, and the
// check above refuses a build that would carry them out wider.
inline std::int64_t oddsStyleAmount(float factor, std::int32_t stake) {
    const float multiplier = factor + 1.0f;
    const float product = multiplier * static_cast<float>(stake);
    return ceilToInt64(product);
}

// Everything returned for an even-money stake: twice the stake, exactly.
constexpr std::int64_t evenMoneyAmount(std::int32_t stake) { return std::int64_t{stake} * 2; }

// Whole-number payouts (field, big 6/8, hardways, propositions) are kept in 64 bits: the largest
// stake times the largest multiple does not fit 32.
constexpr std::int64_t timesStake(std::int32_t stake, int multiple) { return std::int64_t{stake} * multiple; }

}  // namespace bs::rules

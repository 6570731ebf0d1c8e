// The odds-style payouts against the plain library rounding: every factor of every table, all
// small stakes and the large ones near the 32-bit end, where a float holds no fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules/payouts.h"

namespace bs::rules {
namespace {

// The payout rule written step by step with the C library's ceil.
std::int64_t referenceAmount(float factor, std::int32_t stake) {
    volatile float multiplier = factor + 1.0f;
    volatile float product = multiplier * static_cast<float>(stake);
    return static_cast<std::int64_t>(std::ceil(static_cast<float>(product)));
}

TEST(PayoutRoundingTest, OddsStyleAmountsRoundUpAsTheLibraryDoes) {
    for (const auto* table : {&kPassOddsFactor, &kDontOddsFactor, &kBuyFactor, &kLayFactor}) {
        for (int total = 0; total <= 12; ++total) {
            const float factor = factorAt(*table, total);
            for (std::int32_t stake = -1000; stake <= 300'000; ++stake) {
                ASSERT_EQ(oddsStyleAmount(factor, stake), referenceAmount(factor, stake)) << factor << " x " << stake;
            }
            for (std::int64_t stake = std::numeric_limits<std::int32_t>::max(); stake > (1 << 23); stake -= 99'991) {
                const auto s = static_cast<std::int32_t>(stake);
                ASSERT_EQ(oddsStyleAmount(factor, s), referenceAmount(factor, s)) << factor << " x " << s;
            }
        }
    }
}

TEST(PayoutRoundingTest, CeilingOfFloatsAroundWholeNumbers) {
    const float cases[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, 1.0000001f, 2.9999998f, -2.5f, 8388607.5f, 8388608.0f,
                           16777217.0f, 6.4424509e9f, -6.4424509e9f, 4.6e18f, -4.6e18f};
    for (const float value : cases) EXPECT_EQ(ceilToInt64(value), static_cast<std::int64_t>(std::ceil(value))) << value;
}

}  // namespace
}  // namespace bs::rules

// The short money texts over their ranges, rounding corners and extremes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "profile/money_text.h"

using namespace bs;

namespace {

// The magnitude of this value doesn't fit in 64 signed bits, so a helper that negates its input
// first would overflow here.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

struct Case {
    std::int64_t n;
    // Text with K, M and B; billions are the largest unit, so a trillion reads 1000B.
    const char* kmb;
    // The same below a trillion, then T.
    const char* kmbt;
    // Plain digits below a billion, then B and T.
    const char* bt;
};

// The unit is chosen from the exact number before rounding. 999995 is still in the thousands, and
// 999.995 rounds to 1000.00, so the text is 1000K and not 1M. Two decimals are kept at most and
// trailing zeros are dropped: 1099 is 1.099, rounds to 1.10 and prints as 1.1K. Negative numbers
// mirror positive ones.
TEST(MoneyTextTest, EachHelperPicksItsFormatByRange) {
    const Case cases[] = {
        {0, "0", "0", "0"},
        {999, "999", "999", "999"},
        {-999, "-999", "-999", "-999"},
        {1000, "1K", "1K", "1000"},
        {-1000, "-1K", "-1K", "-1000"},
        {1500, "1.5K", "1.5K", "1500"},
        {12345, "12.35K", "12.35K", "12345"},
        {-12345, "-12.35K", "-12.35K", "-12345"},
        // Halves round away from zero on the exact decimal value.
        {1005, "1.01K", "1.01K", "1005"},
        {-1005, "-1.01K", "-1.01K", "-1005"},
        {1004, "1K", "1K", "1004"},
        {1050, "1.05K", "1.05K", "1050"},
        {1099, "1.1K", "1.1K", "1099"},
        {999994, "999.99K", "999.99K", "999994"},
        {999995, "1000K", "1000K", "999995"},
        {999999, "1000K", "1000K", "999999"},
        {-999999, "-1000K", "-1000K", "-999999"},
        {1000000, "1M", "1M", "1000000"},
        {2500000, "2.5M", "2.5M", "2500000"},
        {1005000, "1.01M", "1.01M", "1005000"},
        {1004999, "1M", "1M", "1004999"},
        {999999999, "1000M", "1000M", "999999999"},
        {-999999999, "-1000M", "-1000M", "-999999999"},
        {1000000000, "1B", "1B", "1B"},
        {-1000000000, "-1B", "-1B", "-1B"},
        {1234567890, "1.23B", "1.23B", "1.23B"},
        {999999999999, "1000B", "1000B", "1000B"},
        {1000000000000, "1000B", "1T", "1T"},
        {-1000000000000, "-1000B", "-1T", "-1T"},
        {1005000000000, "1005B", "1.01T", "1.01T"},
        {kMax, "9223372036.85B", "9223372.04T", "9223372.04T"},
        {kMin, "-9223372036.85B", "-9223372.04T", "-9223372.04T"},
    };
    for (const Case& c : cases) {
        // The number is added to failure messages, since the three checks below don't name it.
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ToKMB(c.n), c.kmb);
        EXPECT_EQ(ToKMBT(c.n), c.kmbt);
        EXPECT_EQ(ToBT(c.n), c.bt);
    }
}

}  // namespace

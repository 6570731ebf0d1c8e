// The stored timestamp form: what parses, what is refused (impossible dates included), and the
// round trip through the text.
#include <gtest/gtest.h>

#include "engine/datetime.h"

namespace bs::engine {
namespace {

// A table of texts goes through DateTime::parse to fix which are accepted, and a second test
// checks that toString gives back exactly the text that was read. The form is strict: month, day,
// year and time with two-digit fields, slashes and colons. A well-formed text is still refused
// when the day does not exist in that month and year, so February 29 passes for 2028 and 2000 but
// not for 2026 or 1900.
TEST(DateTimeTest, ParsesOnlyDatesThatExist) {
    struct Case {
        const char* text;
        bool parses;
    };
    // The range cases sit just outside the limits: month 0 and 13, day 0 and 32, hour 24, minute
    // 60 and year 1899.
    const Case cases[] = {
        {"12/22/2026 23:05:09", true},
        {"01/31/2026 00:00:00", true},
        {"02/28/2026 10:00:00", true},
        {"02/29/2028 10:00:00", true},   // a leap year
        {"02/29/2000 10:00:00", true},   // divisible by 400
        {"02/29/2026 10:00:00", false},
        {"02/29/1900 10:00:00", false},  // divisible by 100 only
        {"02/30/2028 10:00:00", false},
        {"02/31/2026 10:00:00", false},
        {"04/31/2026 10:00:00", false},
        {"06/31/2026 10:00:00", false},
        {"09/31/2026 10:00:00", false},
        {"11/31/2026 10:00:00", false},
        {"12/31/2026 23:59:59", true},
        {"00/10/2026 10:00:00", false},
        {"13/10/2026 10:00:00", false},
        {"01/00/2026 10:00:00", false},
        {"01/32/2026 10:00:00", false},
        {"01/10/2026 24:00:00", false},
        {"01/10/2026 10:60:00", false},
        {"01/10/1899 10:00:00", false},
        {"1/10/2026 10:00:00", false},
        {"01-10-2026 10:00:00", false},
        {"01/10/2026 10:00:0x", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DateTime::parse(c.text).has_value(), c.parses) << c.text;
}

TEST(DateTimeTest, APossibleDateReadsBackAsWritten) {
    for (const char* text : {"02/29/2028 10:00:00", "03/01/2026 00:00:00", "12/31/2026 23:59:59"}) {
        const auto parsed = DateTime::parse(text);
        // Stops the test before parsed is dereferenced without a value.
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->toString(), text);
    }
}

}  // namespace
}  // namespace bs::engine

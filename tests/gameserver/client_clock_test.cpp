// A client's timestamp in the forms its culture writes, and ours written back in the same form
// on the client's clock.
#include <gtest/gtest.h>

#include <ctime>

#include "client_clock.h"

namespace bs::game {
namespace {

// 2027-01-04 05:00:00 UTC.
std::int64_t now() {
    std::tm fields{};
    fields.tm_year = 2027 - 1900;
    fields.tm_mon = 0;
    fields.tm_mday = 4;
    fields.tm_hour = 5;
    return static_cast<std::int64_t>(timegm(&fields));
}

TEST(ClientClock, EachFormIsReadAsAnInstantAndWrittenBackInTheSameForm) {
    struct Case {
        const char* sent;       // the client's timestamp at our now()
        std::int64_t offset;    // its clock minus UTC
        std::int64_t later;     // seconds after now() ...
        const char* written;    // ... in its form
    };
    const Case cases[] = {
        {"01/04/2027 05:00:03", 3, 10, "01/04/2027 05:00:13"},                    // month first, UTC, 3 s fast
        {"04/01/2027 06:00:00", 3600, 10, "04/01/2027 06:00:10"},                 // day first, an hour east
        {"04.01.2027 06:00:00", 3600, 3600 * 19, "05.01.2027 01:00:00"},          // day first with dots, past midnight
        {"2027-01-04 14:00:00", 9 * 3600, 61, "2027-01-04 14:01:01"},             // ISO, nine hours east
        {"2027-01-04T00:00:00-05:00", -5 * 3600, 5, "2027-01-04T00:00:05-05:00"}, // ISO with its zone
        {"2027/1/4 5:00:00", 0, 0, "2027/1/4 5:00:00"},                           // year first, unpadded
        {"1/4/2027 12:00:00 AM", -5 * 3600, 12 * 3600, "1/4/2027 12:00:00 PM"},   // 12-hour, midnight to noon
        {"1/3/2027 11:59:59 PM", -5 * 3600 - 1, 3600, "1/4/2027 12:59:59 AM"},    // 12-hour, the day before
        {"04/01/2027 5:00:00 a.m.", 0, 13 * 3600, "04/01/2027 6:00:00 p.m."},     // day first, a.m. and p.m.
    };
    for (const Case& c : cases) {
        const auto clock = ClientClock::read(c.sent, now());
        ASSERT_TRUE(clock) << c.sent;
        EXPECT_EQ(clock->offset(), c.offset) << c.sent;
        EXPECT_EQ(clock->format(now() + c.later), c.written) << c.sent;
        // What we write reads back on the same clock.
        const auto again = ClientClock::read(clock->format(now()), now());
        ASSERT_TRUE(again) << c.sent;
        EXPECT_EQ(again->offset(), c.offset) << c.sent;
    }
}

TEST(ClientClock, WhatIsNoDateAndTimeIsRefused) {
    for (const char* text : {"", "yesterday", "13/13/2027 10:00:00", "02/30/2027 10:00:00", "1/4/27 5:00:00",
                             "1/4/2027 13:00:00 PM", "1/4/2027 5:00", "2027-01-04 25:00:00"}) {
        EXPECT_FALSE(ClientClock::read(text, now())) << text;
    }
}

}  // namespace
}  // namespace bs::game

// Local-time formatting and parsing of the stored timestamp form.
#include "engine/datetime.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace bs::engine {
namespace {
// Converts between epoch seconds and local calendar fields through the C library, and supplies a
// current time that can be shifted or pinned. The three atomics are shared by now() and WallClock,
// so a new offset or pin shows at the next call of now(). toString() and parse() use the same
// 19-character form, and parse() answers nullopt for text it rejects.
std::atomic<std::int64_t> gOffset{0};
std::atomic<bool> gPinned{false};
std::atomic<std::int64_t> gPinnedAt{0};

std::tm localFields(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; parse() checks it before calling.
int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}
}  // namespace

DateTime DateTime::now() {
    // The offset also moves a pinned moment: pinned at 1000 with an offset of 60, now() is 1060.
    if (gPinned) return {gPinnedAt.load() + gOffset.load()};
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return {std::chrono::duration_cast<std::chrono::seconds>(since).count() + gOffset.load()};
}

DateTime DateTime::date() const {
    std::tm fields = localFields(seconds);
    fields.tm_hour = 0;
    fields.tm_min = 0;
    fields.tm_sec = 0;
    // With -1 the library works out whether summer time holds at midnight, which can differ from
    // the moment's own state on a changeover day.
    fields.tm_isdst = -1;
    return {static_cast<std::int64_t>(std::mktime(&fields))};
}

std::string DateTime::toString() const {
    std::tm f = localFields(seconds);
    char text[96];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", f.tm_mon + 1, f.tm_mday, f.tm_year + 1900,
                  f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    // The exact length makes every fixed index below, up to 18, a valid one.
    if (text.size() != 19) return std::nullopt;
    const char* p = text.data();
    // A character that is no digit gives -1, which the range checks below turn away.
    auto digits = [&](std::size_t at, std::size_t count) -> int {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (p[i] < '0' || p[i] > '9') return -1;
            value = value * 10 + (p[i] - '0');
        }
        return value;
    };
    if (p[2] != '/' || p[5] != '/' || p[10] != ' ' || p[13] != ':' || p[16] != ':') return std::nullopt;
    const int month = digits(0, 2), day = digits(3, 2), year = digits(6, 4);
    const int hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    if (month < 1 || month > 12 || year < 1900 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 60)
        return std::nullopt;
    // mktime would roll an impossible day over into the next month (31 February is 3 March).
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    const std::time_t t = std::mktime(&fields);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return DateTime{static_cast<std::int64_t>(t)};
}

void WallClock::setOffsetSeconds(std::int64_t offset) { gOffset = offset; }
std::int64_t WallClock::offsetSeconds() { return gOffset; }
void WallClock::pin(std::optional<DateTime> moment) {
    gPinned = moment.has_value();
    if (moment) gPinnedAt = moment->seconds;
}

}  // namespace bs::engine

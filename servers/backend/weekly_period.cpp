// Calendar arithmetic on whole days from the Unix epoch, free of the process's time zone.
#include "weekly_period.h"

#include <chrono>
#include <cstdio>

namespace bs::backend {
namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::int64_t weekStart(std::int64_t now, int offsetMinutes) {
    const std::int64_t offset = static_cast<std::int64_t>(offsetMinutes) * 60;
    const std::int64_t day = floorDiv(now + offset, 86400);
    // 1 January 1970 was a Thursday: three days after a Monday.
    const std::int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
    return (day - sinceMonday) * 86400 - offset;
}

std::string clientDateTime(std::int64_t moment, int offsetMinutes) {
    using namespace std::chrono;
    const std::int64_t local = moment + static_cast<std::int64_t>(offsetMinutes) * 60;
    const std::int64_t day = floorDiv(local, 86400);
    const std::int64_t second = local - day * 86400;
    const year_month_day date{sys_days{days{day}}};
    char text[96];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02lld:%02lld:%02lld", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<long long>(second / 3600), static_cast<long long>(second / 60 % 60),
                  static_cast<long long>(second % 60));
    return text;
}

}  // namespace bs::backend

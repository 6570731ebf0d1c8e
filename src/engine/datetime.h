// Calendar time for stored timestamps: one culture-independent text form, and a wall clock
// that tests can move.
//
// Stored form: "MM/dd/yyyy HH:mm:ss" in local time, 24-hour clock, always two digits
// (four for the year), e.g. "12/22/2026 23:05:09". Parsing accepts exactly that form, and only
// dates that exist: "02/29" in leap years alone, no "02/31" or "04/31".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bs::engine {

// Seconds since the Unix epoch, local calendar fields derived through the C library.
struct DateTime {
    std::int64_t seconds = 0;

    static DateTime now();
    // Local midnight of this moment's day.
    DateTime date() const;
    DateTime addSeconds(double s) const { return {seconds + static_cast<std::int64_t>(s)}; }
    DateTime addHours(double h) const { return addSeconds(h * 3600.0); }
    DateTime addDays(double d) const { return addSeconds(d * 86400.0); }
    double secondsUntil(DateTime later) const { return static_cast<double>(later.seconds - seconds); }

    std::string toString() const;
    static std::optional<DateTime> parse(std::string_view text);

    auto operator<=>(const DateTime&) const = default;
};

// The wall clock behind DateTime::now(). Tests shift it instead of waiting.
class WallClock {
public:
    static void setOffsetSeconds(std::int64_t offset);
    static std::int64_t offsetSeconds();
    // Pins now() to a fixed moment (nullopt releases it).
    static void pin(std::optional<DateTime> moment);
};

}  // namespace bs::engine

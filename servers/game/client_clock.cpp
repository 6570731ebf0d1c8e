// Reading a client's timestamp and writing ours in its form.
#include "client_clock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <ctime>

namespace bs::game {
namespace {

// Changes case byte by byte and keeps the length, so a position found in the lowered text also
// fits the original. The cast to unsigned char matters because std::tolower is undefined for
// negative values, which UTF-8 bytes can be as plain char.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Where the morning or afternoon marker of a 12-hour clock stands in a literal, and which.
struct Marker {
    std::size_t at = std::string::npos, length = 0;
    bool afternoon = false;
};
// Ignores letter case; at is the position of the marker's a or p, the one letter format() swaps.
// With no marker, at stays npos, and callers test for that.
Marker findMarker(std::string_view literal) {
    const std::string text = lower(literal);
    for (const auto& [form, afternoon] : {std::pair{"a.m.", false}, std::pair{"p.m.", true}, std::pair{"am", false},
                                          std::pair{"pm", true}}) {
        const auto at = text.find(form);
        if (at != std::string::npos) return {at, std::string_view(form).size(), afternoon};
    }
    return {};
}

// Reads the fields as if they were UTC, so subtracting the real UTC second leaves the client's
// offset. The ranges are checked first because timegm carries bad fields over instead of failing:
// 31 April would become 1 May. Second 60 is let through for a leap second and rolls into the next
// minute.
std::optional<std::int64_t> secondsOf(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    static constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[static_cast<std::size_t>(month - 1)] || (month == 2 && day == 29 && !leap)) return std::nullopt;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&fields));
}

}  // namespace

std::optional<ClientClock> ClientClock::read(std::string_view text, std::int64_t utcNow) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    // Numbers and the text between them.
    std::vector<std::string> tokens;
    // Digit and non-digit runs alternate and none is empty, so tokens[i][0] is valid below.
    // "4/1/2024 3:05:09 PM" gives twelve tokens, with its numbers at indices 0, 2, 4, 6, 8 and 10.
    for (std::size_t at = 0; at < text.size();) {
        const bool digits = std::isdigit(static_cast<unsigned char>(text[at])) != 0;
        std::size_t end = at;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) != 0) == digits) ++end;
        tokens.emplace_back(text.substr(at, end - at));
        at = end;
    }
    std::vector<std::size_t> numbers;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(tokens[i][0])) != 0) numbers.push_back(i);
    if (numbers.size() < 6) return std::nullopt;
    // Four digits at most keep std::stoi in range. Later numbers, such as a long fraction, are
    // never converted and may be longer.
    for (std::size_t n = 0; n < 6; ++n)
        if (tokens[numbers[n]].size() > 4) return std::nullopt;
    auto value = [&](std::size_t n) { return std::stoi(tokens[numbers[n]]); };

    ClientClock clock;
    // The date: year first (ISO and the East Asian forms), else month or day first.
    std::vector<std::array<Field, 3>> orders;
    if (tokens[numbers[0]].size() == 4) {
        orders.push_back({Field::Year, Field::Month, Field::Day});
    } else if (tokens[numbers[2]].size() == 4) {
        orders.push_back({Field::Month, Field::Day, Field::Year});
        // Both orders are tried below. Month first comes first and wins a tie, as with 04/04,
        // where both give the same second.
        orders.push_back({Field::Day, Field::Month, Field::Year});
    } else {
        return std::nullopt;
    }
    int hour = value(3);
    const int minute = value(4), second = value(5);
    // A 12-hour clock: the marker after the time (or before it, as some cultures write it).
    Marker marker;
    // Starting after the third number leaves the date's own separators out of the search.
    for (std::size_t i = numbers[2] + 1; i < tokens.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(tokens[i][0])) != 0) continue;
        if (const Marker m = findMarker(tokens[i]); m.at != std::string::npos) {
            marker = m;
            break;
        }
    }
    if (marker.at != std::string::npos) {
        if (hour < 1 || hour > 12) return std::nullopt;
        clock.twelveHour_ = true;
        // 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes 15.
        hour = hour % 12 + (marker.afternoon ? 12 : 0);
    }
    std::optional<std::int64_t> best;
    std::array<Field, 3> chosen{};
    for (const auto& order : orders) {
        int year = 0, month = 0, day = 0;
        for (std::size_t n = 0; n < 3; ++n) {
            (order[n] == Field::Year ? year : order[n] == Field::Month ? month : day) = value(n);
        }
        const auto seconds = secondsOf(year, month, day, hour, minute, second);
        // An impossible date drops its order: 25/12/2024 has no month 25, so only day first
        // remains.
        if (!seconds) continue;
        if (!best || std::llabs(*seconds - utcNow) < std::llabs(*best - utcNow)) {
            best = seconds;
            chosen = order;
        }
    }
    if (!best) return std::nullopt;
    // A client showing 15:05:09 when UTC is 20:05:09 gets -18000. A zone written in the text plays
    // no part in this.
    clock.offset_ = *best - utcNow;

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Piece piece;
        // For a token that is not a number, find returns the end, so n is numbers.size(), at least
        // 6, and the token is kept as a literal.
        const auto n = static_cast<std::size_t>(std::find(numbers.begin(), numbers.end(), i) - numbers.begin());
        if (n < 6) {
            static constexpr std::array<Field, 3> kTime{Field::Hour, Field::Minute, Field::Second};
            piece.field = n < 3 ? chosen[n] : kTime[n - 3];
            piece.padded = tokens[i].size() >= 2;
        } else {
            piece.literal = tokens[i];  // a fraction or a zone after the seconds, kept as it was
        }
        clock.pieces_.push_back(std::move(piece));
    }
    return clock;
}

std::string ClientClock::format(std::int64_t utcNow) const {
    // The offset is already added, so the fields are taken with gmtime_r; the server's own time
    // zone must not enter.
    const std::time_t shown = static_cast<std::time_t>(utcNow + offset_);
    std::tm fields{};
    gmtime_r(&shown, &fields);
    std::string out;
    for (const Piece& piece : pieces_) {
        if (!piece.field) {
            // A copy, since the stored piece serves later calls too.
            std::string literal = piece.literal;
            if (twelveHour_) {
                if (const Marker m = findMarker(literal); m.at != std::string::npos) {
                    // The marker follows the hour being written, not the one read: a form learned
                    // at 11 AM shows PM two hours later.
                    const bool afternoon = fields.tm_hour >= 12;
                    // a <-> p, in the letter case the client used.
                    char& letter = literal[m.at];
                    const bool upper = std::isupper(static_cast<unsigned char>(letter)) != 0;
                    letter = afternoon ? (upper ? 'P' : 'p') : (upper ? 'A' : 'a');
                }
            }
            out += literal;
            continue;
        }
        int number = 0;
        switch (*piece.field) {
            case Field::Year: number = fields.tm_year + 1900; break;
            case Field::Month: number = fields.tm_mon + 1; break;
            case Field::Day: number = fields.tm_mday; break;
            // The reverse of the conversion in read(): hours 0 and 12 both show as 12, and 15
            // shows as 3.
            case Field::Hour: number = twelveHour_ ? (fields.tm_hour % 12 == 0 ? 12 : fields.tm_hour % 12) : fields.tm_hour; break;
            case Field::Minute: number = fields.tm_min; break;
            case Field::Second: number = fields.tm_sec; break;
        }
        std::string digits = std::to_string(number);
        // Minutes and seconds get two digits whatever the client wrote; month, day and hour follow
        // its form, so April is 04 or 4.
        if ((piece.padded || *piece.field == Field::Minute || *piece.field == Field::Second) && digits.size() < 2) {
            digits = "0" + digits;
        }
        out += digits;
    }
    return out;
}

}  // namespace bs::game

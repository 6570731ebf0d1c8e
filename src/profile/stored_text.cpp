// Parsing and formatting of the profile's stored texts, independent of the locale.
#include "profile/stored_text.h"

#include <charconv>
#include <cmath>

namespace bs {
namespace {

// Returns a view into the caller's characters, so the result is valid only as long as they are.
std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Lowers only a, and only ASCII letters, so b must already be in lower case.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// from_chars takes no leading '+', which the stored forms may carry.
std::string_view withoutPlus(std::string_view s) {
    // The plus stays in front of a minus, so "+-5" is refused by from_chars instead of being read
    // as -5. A lone "+" is kept and refused as well.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

}  // namespace

std::string boolText(bool value) { return value ? "True" : "False"; }

std::optional<bool> parseBoolText(std::string_view text) {
    text = trim(text);
    if (equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

std::string int64Text(std::int64_t value) { return std::to_string(value); }

std::optional<std::int64_t> parseInt64Text(std::string_view text) {
    text = withoutPlus(trim(text));
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be compared too:
    // "12abc" and "12.5" would otherwise read as 12.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string floatText(float value) {
    char buffer[32];
    // Without a precision argument to_chars writes the shortest text that restores the same float,
    // which fits easily in 32 characters.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::optional<float> parseFloatText(std::string_view text) {
    text = withoutPlus(trim(text));
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan" as floats, hence the separate test for a finite value.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace bs

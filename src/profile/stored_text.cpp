// Parsing and formatting of the profile's stored texts, independent of the locale.
#include "profile/stored_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bs {
namespace {

// Turns profile values into text and reads them back. The parsers first trim blanks, then accept a
// text only if it is a value from end to end, and otherwise return nullopt, so a caller can tell
// unreadable text from a stored false or zero. The helpers return views into the caller's
// characters, which must outlive them.
std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        // Only `a` is folded, so `b` must already be lower case.
        if (x != b[i]) return false;
    }
    return true;
}

// from_chars takes no leading '+', which the stored forms may carry.
std::string_view withoutPlus(std::string_view s) {
    // "+5" becomes "5", but "+-5" keeps its plus and so fails to parse instead of reading as -5.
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
    // The end check rejects "12abc", from which from_chars would take 12 and report success.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string floatText(float value) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
#else
    // A standard library without floating-point to_chars (the browser build's): the fewest
    // digits that read back as the same float.
    if (!std::isfinite(value)) return "0";
    // Nine significant digits identify any float, so the loop always ends on a text that reads
    // back equal; 1.25 stops at three, after "1" and "1.2".
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
#endif
}

std::optional<float> parseFloatText(std::string_view text) {
    text = withoutPlus(trim(text));
    float value = 0;
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", hence the finite test.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
#else
    // strtof reads what from_chars reads, and hexadecimal, which is not a stored form.
    if (text.empty() || text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
    // strtof needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtof leaves errno alone on success, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
#endif
    return value;
}

}  // namespace bs

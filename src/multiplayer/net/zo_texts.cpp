// Integer and boolean texts, and the private room's name.
#include "multiplayer/net/zo_texts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace bs::protocol {

// Converts message values to text and back. The formatters always succeed; the integer and boolean
// parsers return nullopt unless the whole text matches, while the room-name parser accepts any
// text and leaves missing parts empty.
std::string integerText(std::int64_t value) { return std::to_string(value); }

std::string booleanText(bool value) { return value ? "True" : "False"; }

std::optional<std::int64_t> parseIntegerText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so "12a" yields 12 with end on the 'a'; the end
    // check rejects it. Overflow arrives through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> parseBooleanText(std::string_view text) {
    auto equalsIgnoringCase = [text](std::string_view word) {
        // The four-iterator form also compares lengths, so "tru" fails.
        return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    return std::nullopt;
}

std::string formatPrivateRoomName(const PrivateRoomName& name) {
    return name.code + "|" + name.adminToken + "|" + name.adminFbId;
}

PrivateRoomName parsePrivateRoomName(std::string_view name) {
    PrivateRoomName parsed;
    const auto first = name.find('|');
    if (first == std::string_view::npos) {
        parsed.code = std::string(name);
        return parsed;
    }
    parsed.code = std::string(name.substr(0, first));
    const auto rest = name.substr(first + 1);
    const auto second = rest.find('|');
    // With one separator, second is npos and substr takes everything left: "A|B" gives code A,
    // token B and an empty id.
    parsed.adminToken = std::string(rest.substr(0, second));
    if (second != std::string_view::npos) parsed.adminFbId = std::string(rest.substr(second + 1));
    return parsed;
}

}  // namespace bs::protocol

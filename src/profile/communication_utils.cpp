// Reading a stream as UTF-8 text, repairing what is not valid UTF-8.
#include "profile/communication_utils.h"

#include <iterator>
#include <string_view>

namespace bs {
namespace {

// Length of the valid UTF-8 sequence at the start of s, or 0 when it is not one.
std::size_t sequenceLength(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;    // no overlong forms
        if (c == 0xED) high = 0x9F;   // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;   // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    if (b(1) < low || b(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

std::string repairUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        const std::size_t n = sequenceLength(s);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            s.remove_prefix(1);
        } else {
            out.append(s.substr(0, n));
            s.remove_prefix(n);
        }
    }
    return out;
}

}  // namespace

std::string CommunicationUtils::StreamToString(std::istream& ms, TextEncoding encoding) {
    if (encoding != TextEncoding::Utf8) return {};
    try {
        ms.clear();
        ms.seekg(0, std::ios::beg);
        if (!ms) return {};
        std::string bytes((std::istreambuf_iterator<char>(ms)), std::istreambuf_iterator<char>());
        if (ms.bad()) return {};
        std::string_view text = bytes;
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        return repairUtf8(text);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace bs

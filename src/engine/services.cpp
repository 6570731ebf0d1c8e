// The process-wide table of platform services.
#include "engine/services.h"

namespace bs::engine {

// Percent-encodes text for use inside a URL and holds the single service table that callers share
// and fill in.
std::string encodeUrlComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so a byte above 0x7F still gives table indexes 0 to 15: 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

Services& services() {
    static Services instance;
    return instance;
}

}  // namespace bs::engine

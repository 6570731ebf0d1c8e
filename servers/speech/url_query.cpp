// Query-string decoding of the speech service's requests.
#include "url_query.h"

namespace bs::speech {
namespace {

// Turns a raw request target into decoded key and value pairs. The query is cut at its raw '&' and
// '=' characters before either side is decoded, so an escaped "%26" or "%3D" ends up as data and
// not as a separator. The split target only views the caller's text, which must outlive it, while
// decoded pairs own their strings.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

RequestTarget splitTarget(std::string_view target) {
    // The fragment goes first so that a '?' inside it does not start a query: "/a#b?c" gives the
    // path "/a" and no query.
    if (const auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) return {target, {}};
    return {target.substr(0, mark), target.substr(mark + 1)};
}

std::optional<std::string> decodeQueryComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must be present: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, the
            // letter A.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

QueryParse parseQuery(std::string_view query) {
    QueryParse result;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;

        const auto eq = pair.find('=');
        const std::string_view rawKey = pair.substr(0, eq);
        const std::string_view rawValue = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        auto key = decodeQueryComponent(rawKey);
        // The value is decoded only if the key was, which lets the error below name the key.
        auto value = key ? decodeQueryComponent(rawValue) : std::nullopt;
        if (!key || !value) {
            result.error = key ? "malformed percent-escape in the value of \"" + *key + "\""
                               : std::string("malformed percent-escape in a query key");
            result.params.clear();
            return result;
        }
        result.params.push_back({std::move(*key), std::move(*value)});
    }
    return result;
}

const std::string* findParam(const std::vector<QueryParam>& params, std::string_view key) {
    for (const auto& param : params) {
        // The pointer refers into params and lasts only while that vector is left unchanged.
        if (param.key == key) return &param.value;
    }
    return nullptr;
}

}  // namespace bs::speech

// Splitting a request target and decoding its query string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bs::speech {

struct RequestTarget {
    std::string_view path;
    std::string_view query;  // without the '?'; empty when there is none
};

// Splits "/path?query#fragment" into its path and query; the fragment is dropped.
RequestTarget splitTarget(std::string_view target);

// Decodes one form-encoded query component: "%XX" is the byte XX (either case of hex
// digit), '+' is a space, everything else stands for itself. Nothing when an escape is
// cut short or not hexadecimal, so a broken request is refused rather than guessed at.
std::optional<std::string> decodeQueryComponent(std::string_view text);

struct QueryParam {
    std::string key;
    std::string value;
};

struct QueryParse {
    std::vector<QueryParam> params;  // in the order of the query
    std::string error;               // empty when the whole query decoded
    bool ok() const { return error.empty(); }
};

// Splits on '&' and the first '=' of each pair and decodes both sides. Empty pairs
// ("a=1&&b=2") are skipped; a key without '=' has an empty value.
QueryParse parseQuery(std::string_view query);

// The value of the first pair named `key`, if any.
const std::string* findParam(const std::vector<QueryParam>& params, std::string_view key);

}  // namespace bs::speech

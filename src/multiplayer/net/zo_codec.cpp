// Parsing and the small value checks behind the message codec.
#include "multiplayer/net/zo_codec.h"

namespace bs::protocol {

// Turns a message text into a checked JSON object and supplies the small checks that the codec's
// templates build on. Failures come back as an error text, an empty optional or false, and
// parseObject fills its JSON only on success.
ParsedObject parseObject(std::string_view text, int maxDepth) {
    ParsedObject result;
    bool tooDeep = false;
    const Json::parser_callback_t limitDepth = [&tooDeep, maxDepth](int depth, Json::parse_event_t, Json&) {
        if (depth > maxDepth) tooDeep = true;
        // Beyond the limit nothing more is kept, so deep input costs no memory either.
        return !tooDeep;
    };
    Json parsed = Json::parse(text.begin(), text.end(), limitDepth, /*allow_exceptions=*/false);
    // Tested first because a parse cut short by the limit leaves an incomplete result, which the
    // later tests would misreport or accept.
    if (tooDeep) {
        result.error = "the message is nested deeper than " + std::to_string(maxDepth) + " levels";
    } else if (parsed.is_discarded()) {
        result.error = "the message is not valid JSON";
    } else if (!parsed.is_object()) {
        result.error = "the message is not a JSON object";
    } else {
        result.json = std::move(parsed);
    }
    return result;
}

std::string_view stripEndMarker(std::string_view text) {
    // Searches from the end, so "a<EOF>b<EOF>c" becomes "a<EOF>b".
    const auto at = text.rfind(kEndMarker);
    if (at == std::string_view::npos) return text;
    return text.substr(0, at);
}

std::optional<std::string> typeOf(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find("type");
    if (found == object.end() || !found->is_string()) return std::nullopt;
    std::string type = found->get<std::string>();
    if (type.empty()) return std::nullopt;
    return type;
}

namespace detail {

std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::string: return "a text";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_float: return "the fraction " + value.dump();
        // Whole numbers, signed or unsigned, end up here.
        default: return "the number " + value.dump();
    }
}

bool readInteger(const Json& value, std::int64_t min, std::int64_t max, std::int64_t& out) {
    // Unsigned values are compared as unsigned, since one above the signed 64-bit range would turn
    // negative if read as signed. For a 32-bit member, 3000000000 exceeds 2147483647 and is
    // refused. `min` is not checked on this path, so it must not be above zero, nor `max` below
    // it. The caller has already made sure the value is an integer, and `out` is untouched on
    // failure.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(max)) return false;
        out = static_cast<std::int64_t>(number);
        return true;
    }
    const auto number = value.get<std::int64_t>();
    if (number < min || number > max) return false;
    out = number;
    return true;
}

}  // namespace detail

}  // namespace bs::protocol

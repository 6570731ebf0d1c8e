// JSON form of the game-server messages (zo_messages.h), both ways.
//
// Writing puts every member of a record in the order the record lists it. Reading takes the
// members it knows and ignores the rest; a member of the wrong JSON type is an error naming the
// member. A missing member either keeps its default (how the game client reads the server) or is
// an error (how the server reads a request it acts on).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "multiplayer/net/zo_messages.h"

namespace bs::protocol {

// Ordered, so members come out in the order they were put in.
using Json = nlohmann::ordered_json;

// Every outgoing client message ends with this marker; the server strips it from what it reads.
inline constexpr std::string_view kEndMarker = "<EOF>";

enum class Missing { KeepDefault, Refuse };

// Empty when the message was read; otherwise what was wrong, e.g. "bet_value: expected a whole
// number, got a string".
struct DecodeResult {
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// A JSON text parsed as one object, refusing nesting deeper than `maxDepth` (a client cannot make
// the reader work on pathological input).
struct ParsedObject {
    Json json;
    std::string error;  // empty when `json` holds an object
};
ParsedObject parseObject(std::string_view text, int maxDepth = 16);

// The text without a trailing "<EOF>" (and without anything after a last one).
std::string_view stripEndMarker(std::string_view text);

// The `type` member of an object: none when it is missing, not a text, or empty.
std::optional<std::string> typeOf(const Json& object);

namespace detail {

template <class T>
concept Record = requires(T& t) { T::fields(t, [](const char*, auto&) {}); };

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
Json toJson(const T& value) {
    if constexpr (Record<T>) {
        Json out = Json::object();
        T::fields(value, [&out](const char* name, const auto& member) { out[name] = toJson(member); });
        return out;
    } else if constexpr (IsVector<T>::value) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(toJson(item));
        return out;
    } else {
        static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, bool> ||
                          std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::int32_t>,
                      "a message member is a text, a boolean, a whole number, a record or a list");
        return Json(value);
    }
}

std::string describe(const Json& value);
bool readInteger(const Json& value, std::int64_t min, std::int64_t max, std::int64_t& out);

template <class T>
std::string fromJson(const Json& value, T& out, Missing missing) {
    if constexpr (Record<T>) {
        if (!value.is_object()) return "expected an object, got " + describe(value);
        std::string error;
        T::fields(out, [&](const char* name, auto& member) {
            if (!error.empty()) return;
            const auto found = value.find(name);
            if (found == value.end()) {
                if (missing == Missing::Refuse) error = std::string(name) + ": missing";
                return;
            }
            if (auto inner = fromJson(*found, member, missing); !inner.empty()) {
                error = std::string(name) + (inner.front() == '[' || inner.front() == '.' ? "" : ": ") + inner;
            }
        });
        return error;
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) return "expected a list, got " + describe(value);
        T items;
        items.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            typename T::value_type item{};
            if (auto inner = fromJson(value[i], item, missing); !inner.empty()) {
                return "[" + std::to_string(i) + "]" + (inner.front() == '[' ? "" : ": ") + inner;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return {};
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) return "expected a text, got " + describe(value);
        out = value.template get<std::string>();
        return {};
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return "expected true or false, got " + describe(value);
        out = value.template get<bool>();
        return {};
    } else {
        static_assert(std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::int32_t>);
        std::int64_t number = 0;
        if (!value.is_number_integer()) return "expected a whole number, got " + describe(value);
        if (!readInteger(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), number)) {
            return "the number " + value.dump() + " is out of range";
        }
        out = static_cast<T>(number);
        return {};
    }
}

}  // namespace detail

template <class T>
Json toJson(const T& message) {
    return detail::toJson(message);
}

// The JSON text of a message, with no end marker.
template <class T>
std::string encode(const T& message) {
    return toJson(message).dump();
}

// Reads `json` into `out`. On an error `out` may hold some members already read.
template <class T>
DecodeResult decode(const Json& json, T& out, Missing missing = Missing::KeepDefault) {
    return {detail::fromJson(json, out, missing)};
}

// The same from a JSON text.
template <class T>
DecodeResult decodeText(std::string_view text, T& out, Missing missing = Missing::KeepDefault) {
    ParsedObject parsed = parseObject(text);
    if (!parsed.error.empty()) return {parsed.error};
    return decode(parsed.json, out, missing);
}

}  // namespace bs::protocol

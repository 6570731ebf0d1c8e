// Reading the friends reply.
#include "home/facebook_friends.h"

#include <nlohmann/json.hpp>

namespace bs {

// Parses with exceptions turned off, so malformed text yields a value that fails the object test.
// An empty array still gives a header, with no friends in it.
std::optional<Facebookheader> readFacebookFriends(const std::string& rawJson) {
    const nlohmann::json j = nlohmann::json::parse(rawJson, nullptr, false);
    if (!j.is_object() || !j.contains("data") || !j["data"].is_array()) return std::nullopt;
    Facebookheader header;
    for (const auto& entry : j["data"]) {
        if (!entry.is_object()) continue;
        FacebookC friendEntry;
        // The type is tested first because get would throw on a number or null.
        if (entry.contains("id") && entry["id"].is_string()) friendEntry.id = entry["id"].get<std::string>();
        if (entry.contains("name") && entry["name"].is_string()) friendEntry.name = entry["name"].get<std::string>();
        if (!friendEntry.id.empty()) header.data.push_back(std::move(friendEntry));
    }
    return header;
}

}  // namespace bs

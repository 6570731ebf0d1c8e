// Values that travel as texts inside the messages: integer texts, boolean texts ("True" and
// "False", read in any letter case), and the name of a private room, which carries its code and
// its creator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bs::protocol {

std::string integerText(std::int64_t value);
std::string booleanText(bool value);

// A decimal whole number with an optional leading '-', nothing else; none otherwise.
std::optional<std::int64_t> parseIntegerText(std::string_view text);
// "true" or "false" in any letter case; none otherwise.
std::optional<bool> parseBooleanText(std::string_view text);

// What a private room's `name` in "table_info" carries: "<code>|<creator token>|<creator fb id>".
// The code is what the creator shares and a joiner types; the creator is the room's admin (the
// only one whose "kick_private_room" the server accepts). The code never holds a '|'.
struct PrivateRoomName {
    std::string code;
    std::string adminToken;
    std::string adminFbId;
};
std::string formatPrivateRoomName(const PrivateRoomName& name);
// A name without separators is a bare code.
PrivateRoomName parsePrivateRoomName(std::string_view name);

// A joiner's request names the room "room" followed by the typed code.
inline constexpr std::string_view kPrivateRoomPrefix = "room";

}  // namespace bs::protocol

// The backend's signed session tokens, checked here with the secret the two servers share.
//
// token = "<account id>.<issued, Unix seconds>.<HMAC-SHA256 of "bs1.<id>.<issued>", 64 lower-case hex>"
// (the form servers/backend issues). The account id is the player's server id. A token is good
// for that player from its issue time (a few minutes of clock difference allowed) for `maxAge`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bs::game {

// The token the backend would issue; the game server itself only checks them.
std::string issueSessionToken(std::string_view secret, std::int64_t accountId, std::int64_t issuedAt);

// Empty when `token` is well formed, signed with `secret`, names `serverId` and is not older
// than `maxAge` at `now`; otherwise why not (never repeating the token or the secret).
std::string checkSessionToken(std::string_view secret, std::string_view token, std::string_view serverId,
                              std::int64_t now, std::int64_t maxAge);

}  // namespace bs::game

// Session tokens: an account id and issue time signed with the secret the backend and the game
// servers share, so any of them checks a token without a database.
//
// Form: "<account id>.<issued, Unix seconds>.<HMAC-SHA256 of 'bs1.<id>.<issued>', 64 lower-case hex>".
// The account id is the player's server id on the game server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bs::servers {

std::string issueSessionToken(std::string_view secret, std::int64_t accountId, std::int64_t issuedAt);

// The account the token was issued to, or nothing when it is malformed or its signature
// does not match (compared in constant time).
std::optional<std::int64_t> verifySessionToken(std::string_view secret, std::string_view token);

// Empty when `token` is well formed, signed with `secret`, names `serverId` and is not older
// than `maxAge` at `now` (a few minutes of clock difference allowed); otherwise why not (never
// repeating the token or the secret).
std::string checkSessionToken(std::string_view secret, std::string_view token, std::string_view serverId,
                              std::int64_t now, std::int64_t maxAge);

// The token of an "Authorization: Bearer TOKEN" header value, or empty.
std::string_view bearerToken(std::string_view authorization);

// A new random secret, 64 hex characters from the system's generator.
std::string randomSecret();

}  // namespace bs::servers

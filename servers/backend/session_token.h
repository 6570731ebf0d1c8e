// Session tokens: an account id and issue time signed with the service's secret.
//
// Form: "<account id>.<issued, Unix seconds>.<HMAC-SHA256 of 'bs1.<id>.<issued>', 64 hex>".
// The game server can check a token with the same secret and no database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bs::backend {

std::string issueSessionToken(std::string_view secret, std::int64_t accountId, std::int64_t issuedAt);

// The account the token was issued to, or nothing when it is malformed or its signature
// does not match (compared in constant time).
std::optional<std::int64_t> verifySessionToken(std::string_view secret, std::string_view token);

// The token of an "Authorization: Bearer TOKEN" header value, or empty.
std::string_view bearerToken(std::string_view authorization);

// A new random secret, 64 hex characters from the system's generator.
std::string randomSecret();

}  // namespace bs::backend

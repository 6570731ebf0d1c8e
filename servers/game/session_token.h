// Signed session tokens, shared with the backend that issues them.
//
// token   = base64url(payload) "." base64url(HMAC-SHA256(secret, base64url(payload)))
// payload = the JSON object {"sid": "<server id>", "exp": <expiry, Unix seconds>}
// base64url without padding. The MAC covers the encoded payload text exactly as sent. A token is
// good for the player whose server id it names until its expiry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bs::game {

std::string issueSessionToken(std::string_view secret, std::string_view serverId, std::int64_t expiresAt);

// Empty when `token` is well formed, signed with `secret`, names `serverId` and has not expired
// at `now`; otherwise why not (the reason never repeats the token or the secret).
std::string checkSessionToken(std::string_view secret, std::string_view token, std::string_view serverId,
                              std::int64_t now);

std::string base64UrlEncode(std::string_view bytes);
// False when `text` is not unpadded base64url.
bool base64UrlDecode(std::string_view text, std::string& out);

}  // namespace bs::game

// HMAC-SHA256 session tokens (OpenSSL's HMAC and its constant-time compare).
#include "session_token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>
#include <optional>

namespace bs::game {
namespace {

// Clocks of the two servers may differ by this much.
constexpr std::int64_t kClockSlack = 300;

// Lowercase hex, 64 characters for SHA-256. The "bs1." prefix is signed but not carried in the
// token, so changing it invalidates every token already issued. The dots keep 1 and 23 apart from
// 12 and 3.
std::string signature(std::string_view secret, std::int64_t id, std::int64_t issued) {
    const std::string message = "bs1." + std::to_string(id) + "." + std::to_string(issued);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[mac[i] >> 4];
        out += digits[mac[i] & 15];
    }
    return out;
}

// Accepts only the form std::to_string writes for a positive number: "007", "-5", "12x" and values
// beyond 64 bits are refused.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 19 || text[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

// Both numbers must be positive, or checkSessionToken() calls the token malformed.
std::string issueSessionToken(std::string_view secret, std::int64_t accountId, std::int64_t issuedAt) {
    return std::to_string(accountId) + "." + std::to_string(issuedAt) + "." + signature(secret, accountId, issuedAt);
}

// Returns an empty string when the token is good, otherwise the reason.
std::string checkSessionToken(std::string_view secret, std::string_view token, std::string_view serverId,
                              std::int64_t now, std::int64_t maxAge) {
    if (token.empty()) return "a session token is required";
    // The longest token issued is 104 characters: two 19-digit numbers, two dots and 64 hex
    // digits.
    if (token.size() > 128) return "the session token is malformed";
    const auto first = token.find('.');
    const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos) return "the session token is malformed";
    const auto id = wholeNumber(token.substr(0, first));
    const auto issued = wholeNumber(token.substr(first + 1, second - first - 1));
    if (!id || !issued) return "the session token is malformed";
    const std::string_view given = token.substr(second + 1);
    const std::string expected = signature(secret, *id, *issued);
    // Sizes are compared first because CRYPTO_memcmp reads the full expected length from both
    // sides.
    if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) {
        return "the session token's signature does not match";
    }
    if (std::to_string(*id) != serverId) return "the session token belongs to another player";
    // With now at 1000, an issue time of 1300 passes and 1301 does not.
    if (*issued > now + kClockSlack) return "the session token is not valid yet";
    // An age of exactly `maxAge` still passes; the clock slack does not extend it.
    if (now - *issued > maxAge) return "the session token has expired";
    return {};
}

}  // namespace bs::game

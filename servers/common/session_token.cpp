// Signing and checking session tokens with HMAC-SHA256 (OpenSSL's HMAC and its constant-time compare).
#include "common/session_token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>

namespace bs::servers {
namespace {

// Clocks of two servers may differ by this much.
constexpr std::int64_t kClockSlack = 300;

// Each byte becomes two characters, high four bits first, so 0xAF gives "af". The input must be
// unsigned: a negative char shifted right would index outside the digits.
std::string hex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// The "bs1." prefix is signed but does not appear in the token. Id 42 issued at 1700000000 signs
// "bs1.42.1700000000". Issuing and checking both come through here, so changing the message makes
// tokens already handed out fail.
std::string signature(std::string_view secret, std::int64_t id, std::int64_t issued) {
    const std::string message = "bs1." + std::to_string(id) + "." + std::to_string(issued);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length);
    return hex(mac, length);
}

// Accepts one spelling per number: "042", "+42" and "42x" all give nothing. A 19-digit text can
// still exceed int64, which from_chars reports through ec, and the last test turns away "-5".
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 19 || text[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

struct Parsed {
    std::int64_t id = 0;
    std::int64_t issued = 0;
    bool signedRight = false;
};

// The token's parts; nothing when it is not of the token's form.
std::optional<Parsed> parse(std::string_view secret, std::string_view token) {
    // The longest token of the right form has 19 + 1 + 19 + 1 + 64 = 104 characters.
    if (token.size() > 128) return std::nullopt;
    const auto first = token.find('.');
    const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto id = wholeNumber(token.substr(0, first));
    const auto issued = wholeNumber(token.substr(first + 1, second - first - 1));
    if (!id || !issued) return std::nullopt;
    const std::string_view given = token.substr(second + 1);
    const std::string expected = signature(secret, *id, *issued);
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes must be compared
    // first.
    const bool match = given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
    return Parsed{*id, *issued, match};
}

}  // namespace

std::string issueSessionToken(std::string_view secret, std::int64_t accountId, std::int64_t issuedAt) {
    return std::to_string(accountId) + "." + std::to_string(issuedAt) + "." + signature(secret, accountId, issuedAt);
}

// Leaves the issue time unjudged; a caller that limits a token's age uses checkSessionToken.
std::optional<std::int64_t> verifySessionToken(std::string_view secret, std::string_view token) {
    const auto parsed = parse(secret, token);
    if (!parsed || !parsed->signedRight) return std::nullopt;
    return parsed->id;
}

std::string checkSessionToken(std::string_view secret, std::string_view token, std::string_view serverId,
                              std::int64_t now, std::int64_t maxAge) {
    if (token.empty()) return "a session token is required";
    const auto parsed = parse(secret, token);
    if (!parsed) return "the session token is malformed";
    if (!parsed->signedRight) return "the session token's signature does not match";
    // The id and time are judged only after the signature has matched. Ids are compared as text,
    // so a serverId of "042" does not match 42.
    if (std::to_string(parsed->id) != serverId) return "the session token belongs to another player";
    if (parsed->issued > now + kClockSlack) return "the session token is not valid yet";
    // The clock slack does not extend the age: with maxAge 3600, an age of 3600 passes and 3601
    // has expired.
    if (now - parsed->issued > maxAge) return "the session token has expired";
    return {};
}

// The result is a view into `authorization`, whose characters must outlive it.
std::string_view bearerToken(std::string_view authorization) {
    constexpr std::string_view scheme = "Bearer ";
    if (authorization.size() <= scheme.size()) return {};
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char a = authorization[i];
        const char b = scheme[i];
        // Setting bit 0x20 folds ASCII letters to lower case: 'B' (0x42) and 'b' (0x62) compare
        // equal.
        if ((a | 0x20) != (b | 0x20)) return {};
    }
    std::string_view token = authorization.substr(scheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    return token;
}

std::string randomSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("the system's random generator failed");
    return hex(bytes, sizeof bytes);
}

}  // namespace bs::servers

// Signing and checking session tokens with HMAC-SHA256.
#include "session_token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>

namespace bs::backend {
namespace {

// Issues and checks tokens that carry an account id and issue time in plain text, followed by an
// HMAC over both. Issuing and verifying share one signature function, so the two sides agree only
// while its message layout and the secret stay the same. Verification parses the numbers strictly,
// signs them again and compares the result with the given signature. Separate helpers take a token
// out of a header value and make a new secret.
std::string hex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high half of the byte goes first: 0xa7 becomes "a7".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string signature(std::string_view secret, std::int64_t id, std::int64_t issued) {
    const std::string message = "bs1." + std::to_string(id) + "." + std::to_string(issued);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length);
    return hex(mac, length);
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    // Refusing leading zeros leaves one spelling per number, so "07" is not accepted for 7. The
    // largest 64-bit value has 19 digits; a 19-digit number above it is caught by from_chars,
    // which reports it as out of range.
    if (text.empty() || text.size() > 19 || text[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

std::string issueSessionToken(std::string_view secret, std::int64_t accountId, std::int64_t issuedAt) {
    return std::to_string(accountId) + "." + std::to_string(issuedAt) + "." + signature(secret, accountId, issuedAt);
}

std::optional<std::int64_t> verifySessionToken(std::string_view secret, std::string_view token) {
    const auto firstDot = token.find('.');
    if (firstDot == std::string_view::npos) return std::nullopt;
    const auto secondDot = token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos) return std::nullopt;
    const auto id = wholeNumber(token.substr(0, firstDot));
    const auto issued = wholeNumber(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!id || !issued) return std::nullopt;
    // Everything after the second dot counts as signature, so a further dot or trailing text makes
    // the comparison fail.
    const std::string_view given = token.substr(secondDot + 1);
    const std::string expected = signature(secret, *id, *issued);
    // CRYPTO_memcmp reads the same length from both sides, so the sizes must match first.
    if (given.size() != expected.size()) return std::nullopt;
    if (CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) return std::nullopt;
    return id;
}

std::string_view bearerToken(std::string_view authorization) {
    constexpr std::string_view scheme = "Bearer ";
    if (authorization.size() <= scheme.size()) return {};
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char a = authorization[i];
        const char b = scheme[i];
        // Setting bit 0x20 folds ASCII letter case, so "bearer" and "BEARER" match too.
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

}  // namespace bs::backend

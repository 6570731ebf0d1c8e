// HMAC-SHA256 session tokens (OpenSSL's HMAC and its constant-time compare).
#include "session_token.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

namespace bs::game {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string mac(std::string_view secret, std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data(), &length);
    return std::string(reinterpret_cast<const char*>(digest.data()), length);
}

}  // namespace

std::string base64UrlEncode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 63]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(buffer << (6 - bits)) & 63]);
    return out;
}

bool base64UrlDecode(std::string_view text, std::string& out) {
    out.clear();
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const auto at = kAlphabet.find(c);
        if (at == std::string_view::npos) return false;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return text.size() % 4 != 1;
}

std::string issueSessionToken(std::string_view secret, std::string_view serverId, std::int64_t expiresAt) {
    const nlohmann::json payload = {{"sid", std::string(serverId)}, {"exp", expiresAt}};
    const std::string encoded = base64UrlEncode(payload.dump());
    return encoded + "." + base64UrlEncode(mac(secret, encoded));
}

std::string checkSessionToken(std::string_view secret, std::string_view token, std::string_view serverId,
                              std::int64_t now) {
    if (token.empty()) return "no session token";
    if (token.size() > 1024) return "the session token is too long";
    const auto dot = token.find('.');
    if (dot == std::string_view::npos) return "the session token is malformed";
    const std::string_view encoded = token.substr(0, dot);
    std::string signature;
    if (!base64UrlDecode(token.substr(dot + 1), signature)) return "the session token is malformed";
    const std::string expected = mac(secret, encoded);
    if (signature.size() != expected.size() || CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0) {
        return "the session token's signature does not match";
    }
    std::string payloadText;
    if (!base64UrlDecode(encoded, payloadText)) return "the session token is malformed";
    const auto payload = nlohmann::json::parse(payloadText, nullptr, false);
    if (!payload.is_object() || !payload.contains("sid") || !payload["sid"].is_string() || !payload.contains("exp") ||
        !payload["exp"].is_number_integer()) {
        return "the session token's payload is malformed";
    }
    if (payload["sid"].get<std::string>() != serverId) return "the session token belongs to another player";
    if (payload["exp"].get<std::int64_t>() <= now) return "the session token has expired";
    return {};
}

}  // namespace bs::game

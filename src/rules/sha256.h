// SHA-256 and HMAC-SHA256 in plain C++, for the fair dice: the client checks a round with the
// same few lines the server derives it with, and needs no crypto library of its own for that.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bs::rules {

using Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void update(std::string_view bytes);
    Digest finish();

private:
    void block(const std::uint8_t* data);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes hashed so far
};

Digest sha256(std::string_view bytes);
Digest hmacSha256(std::string_view key, std::string_view message);

// Lowercase hexadecimal, two characters a byte.
std::string hexText(const std::uint8_t* bytes, std::size_t size);
inline std::string hexText(const Digest& digest) { return hexText(digest.data(), digest.size()); }

}  // namespace bs::rules

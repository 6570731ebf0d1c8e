// Randomness from the operating system's secure generator: dice, room codes, bot choices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bs::game {

// A whole number in [0, bound), bound > 0, every value equally likely: draws that fall in the
// last incomplete stretch of the 64-bit range are thrown away rather than folded (no modulo bias).
std::uint64_t secureBelow(std::uint64_t bound);

// Fills `size` bytes from the system's generator.
void secureFill(void* bytes, std::size_t size);

// One die, 1 to 6.
inline int rollDie() { return static_cast<int>(secureBelow(6)) + 1; }

// `length` characters drawn from `alphabet`.
std::string secureCode(std::size_t length, std::string_view alphabet);

// The bias-free mapping on its own, for any source of 64-bit draws (tests feed it fixed draws).
template <class Draw>
std::uint64_t uniformBelow(std::uint64_t bound, Draw&& draw) {
    // The largest multiple of bound that fits: draws at or above it would favour small values.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % bound + 1) % bound;
    for (;;) {
        const std::uint64_t value = draw();
        if (value <= limit) return value % bound;
    }
}

}  // namespace bs::game

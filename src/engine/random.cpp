// xoshiro256** behind the shared generator, with unbiased bounded draws.
#include "engine/random.h"

#include <chrono>

namespace bs::engine {
namespace {
// State shared by every draw. It must not become all zero, because the shifts, xors and rotations
// in next64 turn zero into zero; these values let draws work before any seeding.
std::uint64_t gState[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

// splitmix advances its argument by reference, so each word comes from a different point of its
// sequence and even seed 0 gives a usable state.
void Random::seed(std::uint64_t seed) {
    for (auto& s : gState) s = splitmix(seed);
}

void Random::seedFromClock() {
    seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

std::uint64_t Random::next64() {
    // Taken from the old state; gState[1] changes further down, so both this and t must be
    // computed first.
    const std::uint64_t result = rotl(gState[1] * 5, 7) * 9;
    const std::uint64_t t = gState[1] << 17;
    gState[2] ^= gState[0];
    gState[3] ^= gState[1];
    gState[1] ^= gState[2];
    gState[0] ^= gState[3];
    gState[2] ^= t;
    gState[3] = rotl(gState[3], 45);
    return result;
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, so even the full int range does not overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-and-reject keeps every value equally likely.
    unsigned __int128 m = static_cast<unsigned __int128>(next64()) * span;
    std::uint64_t low = static_cast<std::uint64_t>(m);
    if (low < span) {
        // Unsigned negation makes this 2^64 mod span: for span 6 it is 4, so a low half of 0 to 3
        // is drawn again.
        const std::uint64_t threshold = -span % span;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(next64()) * span;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(m >> 64));
}

// The top 24 bits fit a float exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
float Random::value() { return static_cast<float>(next64() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace bs::engine

// A small deterministic generator, so the same seed records the same throws on every machine.
#pragma once

#include <cstdint>

namespace bs::throwgen {

// splitmix64: every draw depends only on the seed and the number of draws before it.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A double from [lo, hi).
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    }
    // A whole number from [0, count); 0 when count is not positive.
    int below(int count) {
        return count > 0 ? static_cast<int>(next() % static_cast<std::uint64_t>(count)) : 0;
    }

private:
    std::uint64_t state_;
};

// Mixes several numbers into one seed.
inline std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b) {
    SeededRandom r(a ^ (b * 0xD1B54A32D192ED03ull));
    return r.next();
}

}  // namespace bs::throwgen

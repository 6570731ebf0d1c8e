// xoshiro256**, a fast generator of high statistical quality, seeded through splitmix64, with
// Lemire's unbiased scaling to a range, and the jump that splits one seed into streams.
#pragma once

#include <cstdint>

namespace bs::sim {

class Xoshiro256StarStar {
public:
    explicit Xoshiro256StarStar(std::uint64_t seed) {
        // splitmix64 spreads any seed, 0 included, over the whole state.
        for (std::uint64_t& word : state_) {
            seed += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }

    // The generator of stream `stream` of a seed: the seeded state moved on by `stream` jumps
    // of 2^128 draws each. Stream 0 is the seeded generator itself, so a run on one thread
    // draws exactly what it drew before runs were split; streams never overlap in any run
    // shorter than 2^128 draws.
    static Xoshiro256StarStar stream(std::uint64_t seed, std::uint64_t stream) {
        Xoshiro256StarStar rng(seed);
        for (std::uint64_t i = 0; i < stream; ++i) rng.jump();
        return rng;
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // A uniform whole number from [0, range), range > 0, without modulo bias.
    std::uint64_t below(std::uint64_t range) {
        unsigned __int128 product = static_cast<unsigned __int128>(next()) * range;
        auto low = static_cast<std::uint64_t>(product);
        if (low < range) {
            const std::uint64_t threshold = (0 - range) % range;
            while (low < threshold) {
                product = static_cast<unsigned __int128>(next()) * range;
                low = static_cast<std::uint64_t>(product);
            }
        }
        return static_cast<std::uint64_t>(product >> 64);
    }

    // Moves the state on as 2^128 calls of next() would: the state times the jump polynomial
    // of the generator's linear step.
    void jump() {
        static constexpr std::uint64_t kJump[] = {0x180ec6d33cfd0abaULL, 0xd5a61266f0c9392cULL,
                                                  0xa9582618e03fc9aaULL, 0x39abdc4529b1661cULL};
        std::uint64_t jumped[4] = {0, 0, 0, 0};
        for (const std::uint64_t word : kJump) {
            for (int bit = 0; bit < 64; ++bit) {
                if (word & (std::uint64_t{1} << bit)) {
                    for (int i = 0; i < 4; ++i) jumped[i] ^= state_[i];
                }
                next();
            }
        }
        for (int i = 0; i < 4; ++i) state_[i] = jumped[i];
    }

    bool operator==(const Xoshiro256StarStar&) const = default;

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t state_[4];
};

}  // namespace bs::sim

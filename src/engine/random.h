// The shared pseudo-random generator: whole numbers from [min, max), floats, shuffles.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace bs::engine {

class Random {
public:
    // Seeds the shared generator; the engine seeds it from the clock at start-up.
    static void seed(std::uint64_t seed);
    static void seedFromClock();
    // A whole number from [min, max); max <= min gives min.
    static int range(int min, int max);
    // A float from [min, max].
    static float range(float min, float max);
    // A float from [0, 1].
    static float value();
    static std::uint64_t next64();

    template <class T>
    static void shuffle(std::vector<T>& items) {
        if (items.size() < 2) return;
        for (std::size_t i = 0; i + 1 < items.size(); ++i) {
            std::size_t j = static_cast<std::size_t>(range(static_cast<int>(i), static_cast<int>(items.size())));
            std::swap(items[i], items[j]);
        }
    }
};

}  // namespace bs::engine

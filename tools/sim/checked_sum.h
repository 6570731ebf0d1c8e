// Sums that refuse to wrap: the simulator's totals report an overflow instead of a wrong figure.
#pragma once

#include <cstdint>

namespace bs::sim {

// Adds `amount` to `sum` unless the result would pass 64 bits; then `sum` stays as it was and
// `overflowed` is set (and stays set).
inline void checkedAdd(std::int64_t& sum, std::int64_t amount, bool& overflowed) {
    std::int64_t result;
    if (__builtin_add_overflow(sum, amount, &result)) overflowed = true;
    else sum = result;
}

inline void checkedSubtract(std::int64_t& sum, std::int64_t amount, bool& overflowed) {
    std::int64_t result;
    if (__builtin_sub_overflow(sum, amount, &result)) overflowed = true;
    else sum = result;
}

}  // namespace bs::sim

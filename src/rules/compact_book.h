// A seat's bet book in compact form: one 32-bit amount per line id and a mask of the lines that
// hold chips, so settlement can skip whole families of empty lines at once.
#pragma once

#include <array>
#include <cstdint>

#include "rules/line_id.h"

namespace bs::rules {

class CompactBook {
public:
    std::int32_t get(LineId line) const { return amounts_[indexOf(line)]; }
    bool holds(LineId line) const { return (occupied_ & bitOf(line)) != 0; }

    void set(LineId line, std::int32_t amount) {
        amounts_[indexOf(line)] = amount;
        if (amount > 0) occupied_ |= bitOf(line);
        else occupied_ &= ~bitOf(line);
    }
    void clear(LineId line) { set(line, 0); }
    void clearAll() {
        amounts_.fill(0);
        occupied_ = 0;
    }

    // Bit i is set exactly when line i holds more than 0.
    std::uint64_t occupied() const { return occupied_; }

    // The sum of every line, in 64 bits.
    std::int64_t total() const {
        std::int64_t sum = 0;
        for (std::int32_t amount : amounts_) sum += amount;
        return sum;
    }

private:
    std::array<std::int32_t, kLineCount> amounts_{};
    std::uint64_t occupied_ = 0;
};

}  // namespace bs::rules

// The options of `brightstake-sim run`, read from the command line with errors as values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bs::sim {

struct RunOptions {
    bool list = false;
    std::string strategy;
    std::int64_t rolls = 0;
    std::uint64_t seed = 0;
    bool json = false;
    std::int32_t stake = 10;
    std::int64_t tableLimit = 1'000'000'000;
    std::string dice = "fair";
    // Threads the rolls are split over; the parser starts from the machine's cores.
    int threads = 1;
};

// The most threads a run may ask for.
inline constexpr int kMostThreads = 1024;
// No line returns more than 31 times what it holds on one roll (2 or 12 on a proposition),
// odds-style rounding included; the run's totals are bounded by it.
inline constexpr std::int64_t kMostReturnedPerChip = 31;

// The machine's cores, or 1 when they cannot be told.
int machineThreads();

// The options after "run", or a message that says what is wrong. Options whose totals could
// pass 64 bits (every roll staking its most, every chip returned at the most a line pays) are
// refused here, before any roll is played.
std::variant<RunOptions, std::string> parseRunOptions(const std::vector<std::string_view>& args);

}  // namespace bs::sim

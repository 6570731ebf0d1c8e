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
};

// The options after "run", or a message that says what is wrong.
std::variant<RunOptions, std::string> parseRunOptions(const std::vector<std::string_view>& args);

}  // namespace bs::sim

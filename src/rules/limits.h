// Odds multiples, the odds-limit and table-limit checks, and the rank of a chip value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bs::rules {

// Indexed by the point number; 0 for every other index.
inline constexpr std::array<int, 13> kPassOddsMultiple = {0, 0, 0, 0, 3, 4, 5, 0, 5, 4, 3, 0, 0};
inline constexpr std::array<int, 13> kDontOddsMultiple = {0, 0, 0, 0, 6, 6, 6, 0, 6, 6, 6, 0, 0};

// The multiples by index, 0 outside the tables.
int passOddsMultiple(int index);
int dontOddsMultiple(int index);

// Which base line an odds line rides on and how many times that base it may hold.
struct OddsLimit {
    std::string baseKey;
    int multiple = 0;
};

// The limit of an odds line for the current marker: the pass and don't-pass odds use the point,
// come and don't-come odds the number in their key. None for a line that is not an odds line.
std::optional<OddsLimit> oddsLimitFor(std::string_view oddsKey, int marker);

// An odds line may grow while (odds + chip) does not exceed base x multiple. Counted in 64 bits,
// so a large base bet cannot wrap the product.
constexpr bool withinOddsLimit(std::int64_t base, int multiple, std::int64_t odds, std::int64_t chip) {
    return base * multiple >= odds + chip;
}

// A seat may put a chip down while its total on the table plus the chip stays within the limit.
constexpr bool withinTableLimit(std::int64_t totalBets, std::int64_t chip, std::int64_t limit) {
    return totalBets + chip <= limit;
}

// 1, 2, 3 or 4 for a value equal to the table's low, mid-low, mid-high or high chip (the first
// match counts), and 1 for a value equal to none of them.
int chipRank(std::int64_t value, const std::array<std::int64_t, 4>& chipValues);

}  // namespace bs::rules

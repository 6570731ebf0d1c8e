// Odds multiples by index, the odds limit of each odds line, and chip ranks.
#include "rules/limits.h"

#include "rules/line_keys.h"

namespace bs::rules {
namespace {

// The range test comes before the cast to size_t, so a negative index gives 0 instead of reading
// outside the table.
int tableAt(const std::array<int, 13>& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(index)] : 0;
}

// The point number at the end of a numbered odds key, or -1.
int trailingPoint(std::string_view key, std::string_view prefix) {
    // The prefix must stand at the very start, so "dontcomeodds4" does not match "comeodds".
    if (!key.starts_with(prefix)) return -1;
    const std::string_view digits = key.substr(prefix.size());
    for (int point : kPointNumbers) {
        // The whole remainder is compared, so "comeodds", "comeodds7" and "comeodds04" all end at
        // -1.
        if (digits == std::to_string(point)) return point;
    }
    return -1;
}

}  // namespace

int passOddsMultiple(int index) { return tableAt(kPassOddsMultiple, index); }
int dontOddsMultiple(int index) { return tableAt(kDontOddsMultiple, index); }

std::optional<OddsLimit> oddsLimitFor(std::string_view oddsKey, int marker) {
    // With marker 0 the multiple is 0, so withinOddsLimit then refuses any positive chip. With
    // marker 6 it is 5, and a base of 10 allows odds up to 50.
    if (oddsKey == "passlineodds") return OddsLimit{"passline", passOddsMultiple(marker)};
    if (oddsKey == "dontpasslineodds") return OddsLimit{"dontpassline", dontOddsMultiple(marker)};
    if (int n = trailingPoint(oddsKey, "comeodds"); n > 0) return OddsLimit{comeKey(n), passOddsMultiple(n)};
    if (int n = trailingPoint(oddsKey, "dontcomeodds"); n > 0) return OddsLimit{dontComeKey(n), dontOddsMultiple(n)};
    return std::nullopt;
}

int chipRank(std::int64_t value, const std::array<std::int64_t, 4>& chipValues) {
    for (std::size_t i = 0; i < chipValues.size(); ++i) {
        if (chipValues[i] == value) return static_cast<int>(i) + 1;
    }
    return 1;
}

}  // namespace bs::rules

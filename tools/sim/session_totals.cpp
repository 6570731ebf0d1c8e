// Merging session totals and the confidence interval of the merged hands.
#include "sim/session_totals.h"

#include <cmath>

namespace bs::sim {

// Combines sessions by adding plain sums, so the interval can be computed after merging without
// keeping single hands. SessionTotals adds its counters with overflow checks and hands the rest to
// HandStatistics.
void HandStatistics::merge(const HandStatistics& other) {
    hands_ += other.hands_;
    sumS_ += other.sumS_;
    sumL_ += other.sumL_;
    sumSS_ += other.sumSS_;
    sumLL_ += other.sumLL_;
    sumLS_ += other.sumLS_;
}

std::optional<std::pair<double, double>> HandStatistics::interval95() const {
    if (hands_ < 2 || sumS_ <= 0) return std::nullopt;
    const long double n = static_cast<long double>(hands_);
    const long double ratio = sumL_ / sumS_;
    const long double meanS = sumS_ / n;
    // Sample variance of L - ratio * S, the linearised error of the ratio estimate.
    long double residual = sumLL_ - 2 * ratio * sumLS_ + ratio * ratio * sumSS_;
    // Rounding can leave a tiny negative value, whose square root would not be a number.
    if (residual < 0) residual = 0;
    // Two hands with S of 10 each and L of 0 and 2 give ratio 0.1, residual 2 and variance 0.01,
    // so the interval is about 0.1 plus or minus 0.196.
    const long double variance = residual / (n - 1) / n / (meanS * meanS);
    const long double half = 1.959963984540054L * std::sqrt(variance);
    return std::make_pair(static_cast<double>(ratio - half), static_cast<double>(ratio + half));
}

void SessionTotals::merge(const SessionTotals& other) {
    overflowed = overflowed || other.overflowed;
    checkedAdd(rolls, other.rolls, overflowed);
    checkedAdd(staked, other.staked, overflowed);
    checkedAdd(returned, other.returned, overflowed);
    checkedAdd(bankrollChange, other.bankrollChange, overflowed);
    checkedAdd(comeOutRolls, other.comeOutRolls, overflowed);
    checkedAdd(pointRolls, other.pointRolls, overflowed);
    hands.merge(other.hands);
}

}  // namespace bs::sim

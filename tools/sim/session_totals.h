// The counts of a simulated session and the per-hand sums behind its confidence interval,
// with the merge that adds the sessions of a run split over threads.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "sim/checked_sum.h"

namespace bs::sim {

// Sums over the shooters' hands of what each staked (S) and lost (L = staked - returned).
// Hands are independent samples, so the sums of several sessions simply add up.
class HandStatistics {
public:
    // Ends a hand at the seat's running totals; the hand is what changed since the last one.
    void closeHand(std::int64_t stakedTotal, std::int64_t returnedTotal) {
        const auto staked = static_cast<long double>(stakedTotal - stakedAtStart_);
        const auto lost = static_cast<long double>((stakedTotal - returnedTotal) - (stakedAtStart_ - returnedAtStart_));
        ++hands_;
        sumS_ += staked;
        sumL_ += lost;
        sumSS_ += staked * staked;
        sumLL_ += lost * lost;
        sumLS_ += lost * staked;
        stakedAtStart_ = stakedTotal;
        returnedAtStart_ = returnedTotal;
    }
    // Adds another session's hands. The running totals a hand starts from stay this session's.
    void merge(const HandStatistics& other);

    std::int64_t hands() const { return hands_; }
    // The 95% interval of the ratio sum(L) / sum(S); none with fewer than two hands or
    // nothing staked.
    std::optional<std::pair<double, double>> interval95() const;

private:
    std::int64_t hands_ = 0;
    std::int64_t stakedAtStart_ = 0;
    std::int64_t returnedAtStart_ = 0;
    long double sumS_ = 0, sumL_ = 0, sumSS_ = 0, sumLL_ = 0, sumLS_ = 0;
};

// What one session counted, or several merged. Every sum is checked: a total that would pass
// what 64 bits hold sets `overflowed` instead of wrapping.
struct SessionTotals {
    std::int64_t rolls = 0;
    std::int64_t staked = 0;
    std::int64_t returned = 0;
    std::int64_t bankrollChange = 0;
    std::int64_t comeOutRolls = 0;
    std::int64_t pointRolls = 0;
    HandStatistics hands;
    bool overflowed = false;

    void merge(const SessionTotals& other);
};

}  // namespace bs::sim

// The roll loop of a simulated session and its per-shooter statistics.
#include "sim/simulator.h"

#include <chrono>
#include <cmath>

#include "rules/settlement.h"

namespace bs::sim {
namespace {

// Sums over the shooters' hands of what each staked (S) and lost (L = staked - returned).
class HandStatistics {
public:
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

    std::int64_t hands() const { return hands_; }

    std::optional<std::pair<double, double>> interval95() const {
        if (hands_ < 2 || sumS_ <= 0) return std::nullopt;
        const long double n = static_cast<long double>(hands_);
        const long double ratio = sumL_ / sumS_;
        const long double meanS = sumS_ / n;
        // Sample variance of L - ratio * S, the linearised error of the ratio estimate.
        long double residual = sumLL_ - 2 * ratio * sumLS_ + ratio * ratio * sumSS_;
        if (residual < 0) residual = 0;
        const long double variance = residual / (n - 1) / n / (meanS * meanS);
        const long double half = 1.959963984540054L * std::sqrt(variance);
        return std::make_pair(static_cast<double>(ratio - half), static_cast<double>(ratio + half));
    }

private:
    std::int64_t hands_ = 0;
    std::int64_t stakedAtStart_ = 0;
    std::int64_t returnedAtStart_ = 0;
    long double sumS_ = 0, sumL_ = 0, sumSS_ = 0, sumLL_ = 0, sumLS_ = 0;
};

}  // namespace

RunResult runSimulation(Strategy& strategy, DiceSource& dice, std::int64_t rolls, std::int64_t tableLimit) {
    RunResult result;
    SimSeat seat(tableLimit);
    HandStatistics hands;
    rules::CompactSettlement settlement;
    rules::Phase phase = rules::Phase::comeOut();
    bool handOpen = false;

    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < rolls; ++i) {
        strategy.placeBets(phase, seat);
        const auto [dice1, dice2] = dice.rollAt(seat, phase);
        if (phase.isComeOutRoll) ++result.comeOutRolls;
        else ++result.pointRolls;
        handOpen = true;

        rules::settle(seat.book(), phase, dice1, dice2, {}, settlement);
        seat.apply(settlement);
        dice.settled(settlement);

        const int total = dice1 + dice2;
        const bool sevenOut = !phase.isComeOutRoll && total == 7;
        phase = rules::phaseAfterRoll(phase, total);
        if (sevenOut) {
            hands.closeHand(seat.staked(), seat.returned());
            handOpen = false;
        }
    }
    const auto stop = std::chrono::steady_clock::now();

    seat.refundAll();
    if (handOpen) hands.closeHand(seat.staked(), seat.returned());

    result.rolls = rolls;
    result.shooters = hands.hands();
    result.staked = seat.staked();
    result.returned = seat.returned();
    result.bankrollChange = seat.bankrollChange();
    if (result.staked > 0) {
        result.edge = static_cast<double>(result.staked - result.returned) / static_cast<double>(result.staked);
    }
    result.ci95 = hands.interval95();
    result.seconds = std::chrono::duration<double>(stop - start).count();
    return result;
}

}  // namespace bs::sim

// Counting wrong codes per address in windows of a fixed length.
#include "guess_limit.h"

namespace bs::game {

// Only reads: an expired count is ignored here and restarted by the next wrongGuess. With 20
// allowed, the twentieth wrong code is still tried and the next one refused.
bool GuessLimiter::mayGuess(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    const auto found = counts_.find(address);
    return found == counts_.end() || now - found->second.since >= window_ || found->second.wrong < allowed_;
}

void GuessLimiter::wrongGuess(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // Only a new address can be turned away when the table is full; known ones keep counting.
    if (counts_.size() >= addresses_ && !counts_.contains(address)) {
        if (now >= nextSweep_) {
            forgetOld(now);
            nextSweep_ = now + std::chrono::seconds(1);
        }
        if (counts_.size() >= addresses_) return;
    }
    Count& count = counts_[address];
    // The window runs from its first wrong guess; later ones do not extend it.
    if (count.wrong == 0 || now - count.since >= window_) count = Count{0, now};
    ++count.wrong;
}

// The caller must hold `mutex_`.
void GuessLimiter::forgetOld(Clock::time_point now) {
    std::erase_if(counts_, [&](const auto& item) { return now - item.second.since >= window_; });
}

}  // namespace bs::game

// Wrong private-room codes counted per network address, so that reconnecting does not buy a
// guesser a fresh count. Safe from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace bs::game {

class GuessLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // `allowed` wrong guesses per address within `window`, counted for at most `addresses`
    // addresses at once: while that many guessed within their window, a new address is held by
    // its connection's own count only, and the counts of the others stay.
    GuessLimiter(int allowed, Clock::duration window, std::size_t addresses = 100000)
        : allowed_(allowed), window_(window), addresses_(addresses) {}

    // Whether the address may try another code now.
    bool mayGuess(const std::string& address, Clock::time_point now = Clock::now());
    void wrongGuess(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Count {
        int wrong = 0;
        Clock::time_point since;
    };
    void forgetOld(Clock::time_point now);

    const int allowed_;
    const Clock::duration window_;
    const std::size_t addresses_;
    std::mutex mutex_;
    std::unordered_map<std::string, Count> counts_;
    Clock::time_point nextSweep_{};  // a full table is swept at most once a second
};

}  // namespace bs::game

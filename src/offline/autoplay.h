// Plays offline rounds through the game's own widgets, the way a player would, and reports
// whether every chip is accounted for.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/runner.h"

namespace bs {

class CrapsTable3D;

// A small mixed strategy: the pass line with odds, the field, come bets, and now and then a
// one-roll or hardway bet. Chips are the table's two lowest. Both tables' autoplays use it.
class MixedStrategy {
public:
    explicit MixedStrategy(std::uint64_t seed) : rng_(seed) {}

    // The lines to tap this round, with the chip button to choose first.
    std::vector<std::pair<const char*, std::string>> taps(const CrapsTable3D& table);

private:
    bool chance(double p);
    std::size_t pick(std::size_t n);
    std::mt19937_64 rng_;
};

// The balance as the profile's file holds it, read back from storage: a save that never
// reached the disk does not count. -1 when it cannot be read. Both autoplays report it.
std::int64_t storedBalanceForAutoplay();

struct AutoplayOptions {
    int rounds = 10;
    // The single-player table to sit at (its card "table<N>" in the lobby).
    int table = 0;
    // Seeds the betting choices; the same seed plays the same bets.
    std::uint64_t seed = 1;
    // Game seconds allowed for any one wait (the home screen, a roll, the way out).
    double patienceSeconds = 120;
};

struct AutoplaySummary {
    std::int64_t start_balance = 0;
    std::int64_t final_balance = 0;
    std::int64_t staked = 0;
    std::int64_t returned = 0;
    std::int64_t bonuses = 0;
    std::int64_t lost = 0;
    std::int64_t winnings = 0;
    std::int64_t credited_back = 0;
    int rounds = 0;
    int rolls = 0;
    std::int64_t level = 0;
    // The balance read back from the profile's file after the visit (-1 when unreadable).
    std::int64_t saved_balance = 0;
    // final = start - staked + returned + bonuses = start - lost + winnings + bonuses, and the
    // balance on disk is the one in memory.
    bool money_adds_up = false;
    // Empty unless the run could not finish; says where it stopped.
    std::string error;

    // One JSON object: "start_balance", "final_balance", "staked", "returned", "bonuses",
    // "rounds", "rolls", "level", then "lost", "winnings", "credited_back", "saved_balance",
    // "money_adds_up" and, when the run stopped early, "error".
    std::string toJson() const;
};

// From the home screen: opens the single-player lobby ("offlinemode"), sits at the table,
// plays `options.rounds` rounds with a simple mixed strategy (chip buttons, then taps on the
// layout's lines, then "roll"), leaves by the back key and the exit dialog's "yes", and waits
// until the home screen is back. The runner's engine must have the start-up, home and offline
// table scenes registered and the start-up scene loaded (or the home scene already showing).
// The dice come from the engine's shared generator as the caller seeded it: the table does not
// reseed it during the run, so a seeded run plays the same rounds again.
AutoplaySummary runAutoplay(engine::Runner& runner, const AutoplayOptions& options);

}  // namespace bs

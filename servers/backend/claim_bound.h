// How far a session upload may raise the balance: the most that offline play and the reward
// schedule could have paid in the time since the last accepted upload.
#pragma once

#include <cstdint>

namespace bs::backend {

// The offline tables: the level that opens each and its table limit (most on the layout).
inline constexpr int kTableCount = 11;
inline constexpr int kTableUnlockLevel[kTableCount] = {1, 2, 4, 7, 11, 16, 21, 28, 36, 45, 50};
inline constexpr std::int64_t kTableLimit[kTableCount] = {5'000,      10'000,     20'000,      50'000,
                                                           500'000,    1'000'000,  10'000'000,  50'000'000,
                                                           100'000'000, 500'000'000, 1'000'000'000};

// The best return of any bet, stake included: the one-roll 2 and 12 return 31 times the stake,
// so one roll can add at most 30 times what the table allows on the layout.
inline constexpr std::int64_t kBestGainPerStake = 30;
// No table rolls faster than this: the roll button, the throw and the settlement.
inline constexpr std::int64_t kFastestRollSeconds = 2;

// The reward schedule at its richest tier: the timed bonus every 2 hours (at most 500 x 200),
// the mystery gift every 4 hours at the soonest (the same), the spin wheel once a day (its
// largest slot), and once per upload the largest one-off rewards (daily tasks, an achievement,
// a rewarded video, a first social login).
inline constexpr std::int64_t kBonusEvery = 2 * 3600, kBonusMost = 100'000;
inline constexpr std::int64_t kMysteryEvery = 4 * 3600, kMysteryMost = 100'000;
inline constexpr std::int64_t kWheelEvery = 24 * 3600, kWheelMost = 300'000;
inline constexpr std::int64_t kOneOffRewards = 2'000'000;

// The table limit a player of this level may play at.
std::int64_t tableLimitForLevel(std::int64_t level);

// The largest plausible increase over `seconds` for a player whose stored level is
// `storedLevel` and who now claims `claimedLevel` (a level rises at most once a roll).
// Saturates at 10^15.
std::int64_t plausibleGain(std::int64_t seconds, std::int64_t storedLevel, std::int64_t claimedLevel);

}  // namespace bs::backend

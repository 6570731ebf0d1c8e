// The plausible-increase bound of a session upload.
#include "claim_bound.h"

#include <algorithm>

namespace bs::backend {
namespace {

// Computes the most a balance may plausibly have grown in a given time. plausibleGain adds up the
// one-off rewards, the timed rewards and the best possible rolls at the level's table limit. Each
// sum runs through mulAdd, which stops at this ceiling.
constexpr std::int64_t kCeiling = 1'000'000'000'000'000;

// a x b + c, saturated at the ceiling; every argument at least 0.
std::int64_t mulAdd(std::int64_t a, std::int64_t b, std::int64_t c) {
    // Dividing first tells whether a * b + c would pass the ceiling without ever computing an
    // overflowing product.
    if (a != 0 && b > (kCeiling - c) / a) return kCeiling;
    return std::min(kCeiling, a * b + c);
}

}  // namespace

std::int64_t tableLimitForLevel(std::int64_t level) {
    std::int64_t limit = kTableLimit[0];
    for (int i = 0; i < kTableCount; ++i) {
        if (level >= kTableUnlockLevel[i]) limit = kTableLimit[i];
    }
    return limit;
}

std::int64_t plausibleGain(std::int64_t seconds, std::int64_t storedLevel, std::int64_t claimedLevel) {
    seconds = std::clamp<std::int64_t>(seconds, 0, 100LL * 365 * 24 * 3600);
    // The +1 allows for a roll already due: 0 seconds at level 1 gives 1 x 30 x 5,000 plus
    // 2,500,000 in rewards, 2,650,000.
    const std::int64_t rolls = seconds / kFastestRollSeconds + 1;
    const std::int64_t reachable = storedLevel > kCeiling - rolls ? kCeiling : storedLevel + rolls;
    // A claimed level beyond one rise per roll is cut down, so it cannot unlock a higher table
    // limit.
    const std::int64_t level = std::clamp<std::int64_t>(claimedLevel, 1, std::max<std::int64_t>(1, reachable));
    std::int64_t gain = kOneOffRewards;
    gain = mulAdd(seconds / kBonusEvery + 1, kBonusMost, gain);
    gain = mulAdd(seconds / kMysteryEvery + 1, kMysteryMost, gain);
    gain = mulAdd(seconds / kWheelEvery + 1, kWheelMost, gain);
    return mulAdd(rolls, kBestGainPerStake * tableLimitForLevel(level), gain);
}

}  // namespace bs::backend

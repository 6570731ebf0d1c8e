// The level curve: progress earned per roll and the tier of the stored level.
//
// The arithmetic is single precision in a fixed order, so every device reaches a level at
// the same roll; this target is built without fused multiply-add for the same reason.
#include <array>
#include <limits>

#include "engine/services.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/stored_text.h"

namespace bs {
namespace {

constexpr std::array<std::int64_t, 18> kLevelTiers{1, 5, 8, 10, 12, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100};

}  // namespace

int LocalPlayer::FindIndex() {
    const engine::Preferences* p = engine::services().prefs;
    const std::string stored = p ? p->getString("_level", "1") : std::string("1");
    // Read wide: a stored level beyond 32 bits is simply above the last tier.
    std::int64_t storedLevel = 1;
    if (const auto value = parseInt64Text(stored)) storedLevel = *value;
    else CrapsGameVar::LogString("profile: stored level \"" + stored + "\" is not a number, using 1");
    if (storedLevel > kLevelTiers.back()) return static_cast<int>(kLevelTiers.size()) - 1;
    for (std::size_t i = 0; i < kLevelTiers.size(); ++i)
        if (kLevelTiers[i] >= storedLevel) return static_cast<int>(i);
    return static_cast<int>(kLevelTiers.size()) - 1;
}

void LocalPlayer::AppendProgress(int chipIndex, const std::function<void()>& OnLevelUp) {
    const int t = FindIndex();
    const std::int64_t L = level_;
    // 128-bit products give the same value as 64-bit ones wherever those do not overflow.
    const float divisor = static_cast<float>(70 * t) + 90.0f + static_cast<float>((static_cast<__int128>(L) - t) * 50);
    const float earned = static_cast<float>(static_cast<std::int64_t>(chipIndex) * 100);
    levelProgress(earned / divisor + levelProgress_);
    if (levelProgress_ >= 100.0f) {
        levelProgress(0);
        level(L == std::numeric_limits<std::int64_t>::max() ? L : L + 1);
        if (OnLevelUp) OnLevelUp();
    }
}

}  // namespace bs

// When the home screen asks for a rating: its own pop-up by level, and the platform's review.
#include <charconv>
#include <string>

#include "engine/services.h"
#include "home/home_ui_handler.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"

namespace bs {
namespace {

// The stored level, or the default when the text is not a whole number.
std::int64_t storedRatingLevel(const engine::Preferences& prefs) {
    const std::string text = prefs.getString(HomeSceneUIHandler::kRatingLevelKey, HomeSceneUIHandler::kRatingLevelDefault);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::stoll(HomeSceneUIHandler::kRatingLevelDefault);
    return value;
}

}  // namespace

bool HomeSceneUIHandler::AskForRating() {
    if (LocalPlayer::WillNotRateApp()) return false;
    engine::Preferences* prefs = engine::services().prefs;
    if (!prefs) return false;
    std::int64_t next = storedRatingLevel(*prefs);
    const std::int64_t level = LocalPlayer::level();
    // A player who jumped past the stored level is asked at the multiple of 5 reached.
    if (level > 10 && level % 5 == 0 && level > next) {
        prefs->setString(kRatingLevelKey, std::to_string(level));
        next = level;
    }
    if (level != next) return false;
    prefs->setString(kRatingLevelKey, std::to_string(next + 5));
    prefs->flush();
    return true;
}

void HomeSceneUIHandler::requestPlatformReview() {
    engine::DeviceServices* device = engine::services().device;
    if (!device) return;
    device->requestReview([](bool shown) {
        if (!shown) CrapsGameVar::LogString("in-app review: not shown");
    });
}

}  // namespace bs

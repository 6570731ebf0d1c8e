// Store links from the settings and the invitation text.
#include "home/home_links.h"

#include "engine/settings.h"

namespace bs {

// Reads each link from the operator settings at the time of the call, falling back to the built-in
// store address or, for a more-games button, to an empty string; the invitation combines both
// store links.
std::string storeLinkAndroid() { return engine::Settings::get(kStoreAndroidSetting, kStoreAndroidDefault); }

std::string storeLinkApple() { return engine::Settings::get(kStoreAppleSetting, kStoreAppleDefault); }

std::string ratingStoreLink() { return storeLinkAndroid(); }

std::string moreGamesLink(std::string_view buttonName) {
    return engine::Settings::get("moregames." + std::string(buttonName), "");
}

std::string inviteText() {
    return "Play Brightstake! \n on Android Play store- " + storeLinkAndroid() + "  \n on Apple store- " +
           storeLinkApple() + " ";
}

}  // namespace bs

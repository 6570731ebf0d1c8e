// The game's store pages, as operator settings, and the invitation text built from them.
#pragma once

#include <string>
#include <string_view>

namespace bs {

inline constexpr const char* kStoreAndroidSetting = "store.android";
inline constexpr const char* kStoreAppleSetting = "store.apple";
inline constexpr const char* kStoreAndroidDefault = "https://play.google.com/store/apps/details?id=com.brightstake.craps";
inline constexpr const char* kStoreAppleDefault = "https://apps.apple.com/app/brightstake-craps/id0";

std::string storeLinkAndroid();
std::string storeLinkApple();
// The store page that the rating pop-up opens: this platform's, the Android one here.
std::string ratingStoreLink();
// The link of one app of the more-games pop-up by its button name ("moregames.<name>");
// empty when the operator has set none.
std::string moreGamesLink(std::string_view buttonName);

// "Play Brightstake! ", a line break, the two store links as the share sheet shows them.
std::string inviteText();

}  // namespace bs

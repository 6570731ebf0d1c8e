// The settings the client reads, in one list.
#include "app/known_settings.h"

namespace bs::app {

// Hands out one fixed list of setting names, built on the first call and shared by later ones. The
// caller gets a reference to that list, not a copy.
const std::vector<std::string_view>& knownSettings() {
    // The entries are views of string literals, so the list owns no text. They stand in
    // alphabetical order, which makes a duplicate easy to spot.
    static const std::vector<std::string_view> keys = {
        "ads.enabled", "ads.interstitial_unit", "ads.rewarded_unit", "ads.video_seconds",
        "assets.dir",
        "backend.production", "backend.social_token_header", "backend.staging", "backend.use_staging",
        "game.host", "game.port",
        "import.package", "import.root",
        "log.max_bytes", "log.stderr",
        "moregames.",
        "network.online",
        "offline.test_panel",
        "render.samples", "render.shadow_map",
        "social.app_id", "social.graph", "social.login_seconds", "social.login_url", "social.mode",
        "social.redirect_port", "social.share_path", "social.token_url",
        "speech.url",
        "store.android", "store.apple",
        "table.captions", "table.speed",
        "window.button_map", "window.fullscreen", "window.height", "window.shot_dir", "window.width",
    };
    return keys;
}

}  // namespace bs::app

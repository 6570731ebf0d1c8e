// The rewarded and interstitial life cycles on the platform's ad interface.
#include "services/core_admob.h"

#include "engine/settings.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"

namespace bs {
namespace {

// Drives two kinds of ad through one SDK handle, looked up afresh on each call so a platform
// without ads turns the calls into no-ops. Starting hooks the SDK's event callback and requests
// both ads; events then come back through the static instance into onAdEvent. A closed rewarded
// video loads its successor at once, while a closed interstitial is only dropped, so the next
// ShowInterstitialAds requests one and shows nothing.
engine::AdSdk* ads() { return engine::services().ads; }
void log(const std::string& line) { CrapsGameVar::LogString("ads: " + line); }

}  // namespace

void CoreAdmob::awake() {
    instance = this;
    rewardedUnitId = engine::Settings::get("ads.rewarded_unit", "house-rewarded");
    interstitialUnitId = engine::Settings::get("ads.interstitial_unit", "house-interstitial");
}

void CoreAdmob::start() {
    if (engine::AdSdk* sdk = ads()) {
        sdk->onEvent = [](bool rewardedAd, engine::AdSdk::Event event) {
            if (instance) instance->onAdEvent(rewardedAd, event);
        };
    }
    CreateAndLoadRewardedAd();
    RequestInterstitial();
}

void CoreAdmob::onDestroy() {
    // If a later object has already taken over the static pointer, its event hook must stay in
    // place, so the older one leaves without touching either.
    if (instance != this) return;
    instance = nullptr;
    if (engine::AdSdk* sdk = ads()) sdk->onEvent = nullptr;
}

std::int64_t CoreAdmob::VideoRewardvalue() { return LocalPlayer::level() < 6 ? 2000 : 5000; }

bool CoreAdmob::checkRewarded() const {
    const engine::AdSdk* sdk = ads();
    return sdk && sdk->isRewardedReady();
}

void CoreAdmob::CreateAndLoadRewardedAd() {
    if (engine::AdSdk* sdk = ads()) sdk->loadRewarded(rewardedUnitId);
}

void CoreAdmob::ShowRewardedVideo() {
    engine::AdSdk* sdk = ads();
    if (!sdk) return;
    if (sdk->isRewardedReady())
        sdk->showRewarded();
    else
        CreateAndLoadRewardedAd();
}

void CoreAdmob::destroyInterstitial() {
    interstitialCreated_ = false;
    if (engine::AdSdk* sdk = ads()) sdk->destroyInterstitial();
}

void CoreAdmob::RequestInterstitial() {
    engine::AdSdk* sdk = ads();
    if (!sdk) return;
    // At most one interstitial is held: an earlier one is released before the flag is set again
    // for its replacement.
    if (interstitialCreated_) destroyInterstitial();
    interstitialCreated_ = true;
    ++interstitialRequests_;
    sdk->loadInterstitial(interstitialUnitId);
}

void CoreAdmob::ShowInterstitialAds() {
    engine::AdSdk* sdk = ads();
    if (!sdk) return;
    if (interstitialCreated_ && sdk->isInterstitialReady())
        sdk->showInterstitial();
    else
        RequestInterstitial();
}

void CoreAdmob::HandleUserEarnedReward() {
    // Read once, so the balance, the log and the callback agree on the sum: at level 5 a balance
    // of 1000 becomes 3000.
    const std::int64_t amount = VideoRewardvalue();
    LocalPlayer::balance(LocalPlayer::balance() + amount);
    LocalPlayer::SaveLocalPlayer();
    log("rewarded video paid " + std::to_string(amount));
    if (onRewardEarned) onRewardEarned(amount);
}

void CoreAdmob::onAdEvent(bool rewardedAd, engine::AdSdk::Event event) {
    using Event = engine::AdSdk::Event;
    if (rewardedAd) {
        // Payment hangs on the earned event alone; closing a video early reloads but pays nothing.
        if (event == Event::Rewarded) HandleUserEarnedReward();
        // Watched or not, the next video starts loading.
        if (event == Event::Closed) CreateAndLoadRewardedAd();
        if (event == Event::FailedToLoad) log("rewarded video failed to load");
        return;
    }
    switch (event) {
    case Event::Loaded: log("interstitial loaded"); break;
    case Event::FailedToLoad:
        log("interstitial failed to load");
        // Clears the created flag too, so hasInterstitial turns false after a failed load.
        destroyInterstitial();
        break;
    case Event::Opened: log("interstitial opening"); break;
    case Event::Closed:
        destroyInterstitial();
        if (restartMusic) restartMusic();
        break;
    case Event::Rewarded: break;
    }
}

}  // namespace bs

// The game's own ads: full-screen promotions of its tables and features, shown in the window
// in place of an ad network. A rewarded "video" runs for its length with a progress bar and
// pays only when it ran to the end; closing it early pays nothing. An interstitial can be
// dismissed at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/services.h"

namespace bs {

struct HousePromotion {
    std::string title;
    std::string text;
};

class HouseAds : public engine::AdSdk {
public:
    // Object names of the overlay, for scripted players and tests.
    static constexpr const char* kOverlay = "HouseAd";
    // The pictures of the game the overlay shows in turn ("ads/slide0" ...).
    static constexpr std::size_t kSlides = 3;
    static constexpr const char* kCloseButton = "houseadclose";
    static constexpr const char* kCountdown = "HouseAdCountdown";
    static constexpr const char* kTitle = "HouseAdTitle";

    // Reads "ads.video_seconds" (default 15) and "ads.enabled" (default 1; 0 makes every
    // load fail, as an ad network without inventory does).
    HouseAds();
    ~HouseAds() override;

    void loadRewarded(const std::string& unitId) override;
    void loadInterstitial(const std::string& unitId) override;
    bool isRewardedReady() const override { return rewardedReady_; }
    bool isInterstitialReady() const override { return interstitialReady_; }
    void showRewarded() override;
    void showInterstitial() override;
    void destroyInterstitial() override { interstitialReady_ = false; }

    double videoSeconds = 15;
    bool enabled = true;
    std::vector<HousePromotion> promotions;
    // Whether an ad is on screen now.
    bool showing() const;

    // Called by the overlay.
    void overlayEnded(bool rewardedAd, bool watchedToEnd);

private:
    void emitLater(bool rewardedAd, Event event);
    const HousePromotion& nextPromotion();
    void open(bool rewardedAd);

    bool rewardedReady_ = false;
    bool interstitialReady_ = false;
    std::size_t nextPromotion_ = 0;
    engine::Ref<engine::GameObject> overlay_;
    // Shared with the overlay and with posted events, so neither calls into a gone service.
    std::shared_ptr<HouseAds*> self_;
};

}  // namespace bs

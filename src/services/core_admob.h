// The ads of the run: the rewarded video the player chooses to watch for free chips, and the
// interstitial the tables show after enough continuous play. Both go through the platform's
// ad interface; the reward is paid only when the ad reports it as earned.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/services.h"

namespace bs {

class CoreAdmob : public engine::Behaviour<CoreAdmob> {
public:
    static inline CoreAdmob* instance = nullptr;

    // Ad unit ids, the settings "ads.rewarded_unit" and "ads.interstitial_unit".
    std::string rewardedUnitId;
    std::string interstitialUnitId;

    // The home screen's part of a paid reward (header, music, the watch-a-video panels).
    static inline std::function<void(std::int64_t amount)> onRewardEarned;
    // Restarts the background music after an interstitial.
    static inline std::function<void()> restartMusic;

    void awake() override;
    void start() override;
    void onDestroy() override;

    bool checkRewarded() const;
    void ShowRewardedVideo();
    // 2000 chips below level 6, 5000 from level 6 on.
    static std::int64_t VideoRewardvalue();
    void ShowInterstitialAds();

    // Whether an interstitial object is held (created and not yet destroyed).
    bool hasInterstitial() const { return interstitialCreated_; }
    int interstitialRequests() const { return interstitialRequests_; }

    void CreateAndLoadRewardedAd();
    void RequestInterstitial();

private:
    void onAdEvent(bool rewardedAd, engine::AdSdk::Event event);
    void HandleUserEarnedReward();
    void destroyInterstitial();

    bool interstitialCreated_ = false;
    int interstitialRequests_ = 0;
};

}  // namespace bs

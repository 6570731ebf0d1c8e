// Measures continuous play: after every 150 seconds at a table the next interstitial is due.
#pragma once

#include "engine/object.h"

namespace bs {

// Lives on an object kept across scene loads; one per run.
class DelayAdShowHandler : public engine::Behaviour<DelayAdShowHandler> {
public:
    static inline DelayAdShowHandler* Instance = nullptr;
    static constexpr float kPlaySecondsPerAd = 150;

    float timer = 0;

    void awake() override;
    void update() override;
    void onDestroy() override;
};

}  // namespace bs

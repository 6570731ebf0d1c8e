// The play-time gate of the interstitial.
#include "services/delay_ad_show_handler.h"

#include "engine/engine.h"
#include "profile/craps_game_var.h"

namespace bs {

// Adds up unbroken play time and marks an ad as due when the interval is full; one frame outside
// play clears the count, so short games never add up.
void DelayAdShowHandler::awake() { Instance = this; }

void DelayAdShowHandler::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DelayAdShowHandler::update() {
    if (!CrapsGameVar::gamePlayIsOnGoing) {
        timer = 0;
        return;
    }
    timer += engine::Time::deltaTime();
    if (timer >= kPlaySecondsPerAd) {
        CrapsGameVar::canShowAd = true;
        timer = 0;
    }
}

}  // namespace bs

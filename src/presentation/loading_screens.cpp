// The home loading bar and the table loading screen.
#include "presentation/loading_screens.h"

#include <string>

#include "engine/engine.h"
#include "presentation/clock_rise.h"
#include "profile/craps_game_var.h"

namespace bs {
namespace {
constexpr float kFollowEnd = 0.9f;
constexpr float kTableTextFrom = 0.8f;
constexpr float kCloseButtonsAfter = 10;
constexpr double kTableRiseSeconds = 0.3;
constexpr float kTableRiseStep = 0.02f;
constexpr float kTableRiseEnd = 0.9f;
}  // namespace

void LoadingScreenbar::onEnable() {
    closing_ = false;
    // Reset before follow() starts: a value of 0.9 or more left from an earlier load would end it
    // at once.
    CrapsGameVar::RealtimeLoadingPercentage = 0;
    showFill(0);
    showText("0 %");
    follow_ = startTask(follow());
}

void LoadingScreenbar::showPercentage(float percentage) {
    showFill(percentage);
    // Nothing has arrived yet: no number to show.
    if (percentage == 0) {
        showText("Loading");
        return;
    }
    // 0.5 shows "Loading Graphics 50%" and 0.875 shows "Loading Table 87%", as the fraction is cut
    // off.
    const char* stage = percentage < kTableTextFrom ? "Loading Graphics " : "Loading Table ";
    showText(stage + std::to_string(wholePercent(percentage)) + "%");
}

// Copies the shared progress to the bar once a frame. It ends at 0.9 without showing that value,
// so the bar keeps the last one below it.
engine::Task LoadingScreenbar::follow() {
    while (CrapsGameVar::RealtimeLoadingPercentage < kFollowEnd) {
        showPercentage(CrapsGameVar::RealtimeLoadingPercentage);
        co_await engine::NextFrame{};
    }
}

void LoadingScreenbar::update() {
    timer += engine::Time::deltaTime();
    // The timer is not reset in onEnable, so a later showing can offer the close buttons at once.
    if (timer > kCloseButtonsAfter) {
        EnableAllCloseButton.emit();
    } else {
        DisableAllCloseButton.emit();
    }
    if (CrapsGameVar::RealtimeLoadingPercentage == 0) showText("Loading");
}

void LoadingScreenbar::CloseLoading() {
    if (closing_) return;
    closing_ = true;
    // Stopped first so that the bar no longer changes during the 2 seconds before it hides.
    follow_.stop();
    if (isActiveAndEnabled()) startTask(hideAfter(2));
}

engine::Task LoadingScreenbar::hideAfter(double seconds) {
    co_await engine::WaitSeconds{seconds};
    gameObject()->setActive(false);
}

void LoadingScreenGameScene::onEnable() {
    closing_ = false;
    // Shows the fill and percent kept in CrapsGameVar until the rise, which counts from 0, draws
    // its own.
    showFill(CrapsGameVar::LoadingFill);
    showText(std::to_string(CrapsGameVar::LoadingText) + " %");
    fill_ = 0;
    rise_ = startTask(rise());
}

engine::Task LoadingScreenGameScene::rise() {
    // On the real clock, so a slow window takes no longer than a fast one.
    return riseOnRealClock(fill_, kTableRiseStep, kTableRiseSeconds, kTableRiseEnd, [this](float fill) {
        const int percent = wholePercent(fill);
        showFill(fill);
        showText("Loading Table" + std::to_string(percent) + " %");
        CrapsGameVar::Splashfill = fill;
        CrapsGameVar::SplashText = percent;
    });
}

void LoadingScreenGameScene::CloseLoading() {
    if (closing_) return;
    closing_ = true;
    CrapsGameVar::LogString("loading stop called");
    // The rise must end before the full bar is drawn, or its next step would put a lower percent
    // back.
    rise_.stop();
    showText("100 %");
    showFill(1);
    // Cleared so that the next showing does not open with this load's values.
    CrapsGameVar::LoadingFill = 0;
    CrapsGameVar::LoadingText = 0;
    // An inactive screen starts no task; closing_ then stays true until onEnable clears it.
    if (isActiveAndEnabled()) startTask(hideAfterRealSeconds(0.4));
}

engine::Task LoadingScreenGameScene::hideAfterRealSeconds(double seconds) {
    co_await engine::WaitRealSeconds{seconds};
    CrapsGameVar::LogString("This is called ");
    gameObject()->setActive(false);
}

}  // namespace bs

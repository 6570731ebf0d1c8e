// The start-up splash and the home splash.
#include "presentation/splash_screens.h"

#include <string>

#include "presentation/clock_rise.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"

namespace bs {
namespace {

constexpr double kRiseSeconds = 0.3;
constexpr float kRiseStep = 0.01f;
constexpr float kRiseEnd = 0.9f;

std::string percentLabel(int percent) { return std::to_string(percent) + " %"; }

// One percent every 0.3 seconds until the fill has passed 90 percent; the game-wide splash
// values follow so that the next scene's splash can go on from there.
// The steps keep to the real clock, so a slow window takes no longer than a fast one.
engine::Task splashRise(float& fill, std::function<void(float, int)> show) {
    return riseOnRealClock(fill, kRiseStep, kRiseSeconds, kRiseEnd, [show = std::move(show)](float now) {
        const int percent = wholePercent(now);
        show(now, percent);
        CrapsGameVar::Splashfill = now;
        CrapsGameVar::SplashText = percent;
    });
}

}  // namespace

void SplashLoadingCoreScene::awake() {
    fill_ = 0;
    showFill(0);
    showText("0 %");
    startTask(rise());
}

engine::Task SplashLoadingCoreScene::rise() {
    return splashRise(fill_, [this](float fill, int percent) {
        showFill(fill);
        showText(percentLabel(percent));
    });
}

void SplashLoadingCoreScene::CloseLoading() {
    if (isActiveAndEnabled()) startTask(hideAfter(2));
}

engine::Task SplashLoadingCoreScene::hideAfter(double seconds) {
    co_await engine::WaitSeconds{seconds};
    gameObject()->setActive(false);
}

void SplashLoadingHome::awake() {
    fill_ = CrapsGameVar::Splashfill;
    showFill(fill_);
    showText(percentLabel(CrapsGameVar::SplashText));
    rise_ = startTask(rise());
}

void SplashLoadingHome::onEnable() { closing_ = false; }

engine::Task SplashLoadingHome::rise() {
    return splashRise(fill_, [this](float fill, int percent) {
        showFill(fill);
        showText(percentLabel(percent));
    });
}

void SplashLoadingHome::CloseLoading() {
    // The home screen may ask twice (the server's answer and its own grace period).
    if (closing_) return;
    closing_ = true;
    CrapsGameVar::LogString("loading stop called");
    rise_.stop();
    showFill(1);
    showText(percentLabel(100));
    CrapsGameVar::Splashfill = 0;
    CrapsGameVar::SplashText = 0;
    if (isActiveAndEnabled()) startTask(finish());
}

engine::Task SplashLoadingHome::finish() {
    co_await engine::WaitSeconds{1.5};
    // A first visit has nothing to report yet.
    if (LocalPlayer::LoginCount() > 1 && AfterSplashLoad) AfterSplashLoad();
    gameObject()->setActive(false);
}

}  // namespace bs

// The start-up splash and its continuation on the home scene.
#pragma once

#include <functional>

#include "engine/task.h"
#include "presentation/progress_screen.h"

namespace bs {

// The splash of the start-up scene: from 0, one percent every 0.3 seconds up to just past
// 90, published through CrapsGameVar.Splashfill / SplashText for the home splash to go on.
class SplashLoadingCoreScene : public ProgressScreen<SplashLoadingCoreScene> {
public:
    void awake() override;
    // Hides the splash 2 seconds later.
    void CloseLoading();

private:
    engine::Task rise();
    engine::Task hideAfter(double seconds);
    float fill_ = 0;
};

// The splash on the home scene: goes on from where the start-up splash left off, and is
// closed by the home screen once it is ready.
class SplashLoadingHome : public ProgressScreen<SplashLoadingHome> {
public:
    // The home screen's AfterSplashLoad, called when the splash closes for a returning player.
    std::function<void()> AfterSplashLoad;

    void awake() override;
    void onEnable() override;
    // Full bar at once, then after 1.5 seconds AfterSplashLoad (only when the profile's
    // LoginCount is above 1) and the splash hides. A second call while closing does nothing.
    void CloseLoading();
    bool closing() const { return closing_; }

private:
    engine::Task rise();
    engine::Task finish();
    engine::TaskHandle rise_;
    float fill_ = 0;
    bool closing_ = false;
};

}  // namespace bs

// The loading bar of the home scene while a table loads, and the table's own loading screen.
#pragma once

#include <functional>

#include "engine/signal.h"
#include "engine/task.h"
#include "presentation/progress_screen.h"

namespace bs {

// Shown by the lobbies while LoadRealtime loads a table scene: follows
// CrapsGameVar.RealtimeLoadingPercentage, and after 10 seconds of showing lets the player
// close it through the home screen's close buttons.
class LoadingScreenbar : public ProgressScreen<LoadingScreenbar> {
public:
    // Seconds this bar has been shown, over all its showings.
    float timer = 0;
    // The home screen's EnableAllCloseButton / DisableAllCloseButton, called every frame.
    engine::Signal<> EnableAllCloseButton;
    engine::Signal<> DisableAllCloseButton;

    void onEnable() override;
    void update() override;
    // Stops following the progress and hides the bar 2 seconds later.
    void CloseLoading();

private:
    engine::Task follow();
    engine::Task hideAfter(double seconds);
    void showPercentage(float percentage);
    engine::TaskHandle follow_;
    bool closing_ = false;
};

// Shown when a table scene starts, until the table model has loaded: its own rise of
// 2 percent every 0.3 seconds up to just past 90.
class LoadingScreenGameScene : public ProgressScreen<LoadingScreenGameScene> {
public:
    void onEnable() override;
    // Full bar at once, hidden 0.4 seconds of real time later. A second call while closing
    // does nothing.
    void CloseLoading();
    bool closing() const { return closing_; }

private:
    engine::Task rise();
    engine::Task hideAfterRealSeconds(double seconds);
    engine::TaskHandle rise_;
    float fill_ = 0;
    bool closing_ = false;
};

}  // namespace bs

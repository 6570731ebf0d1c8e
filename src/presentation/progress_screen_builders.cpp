// The looks of the progress screens.
#include "presentation/progress_screen_builders.h"

#include "presentation/ui_kit.h"

namespace bs {
namespace {

using engine::GameObject;

// Builds a progress screen in two steps shared by the four makers. makeWidgets lays out the panel,
// title, bar, chip and percent text and returns pointers to them in this struct. attach then adds
// the screen's class to the root and hands it the pointers. The makers differ only in class,
// object name, title and whether the root starts active.
struct Widgets {
    GameObject* root = nullptr;
    engine::Image* fill = nullptr;
    GameObject* chip = nullptr;
    engine::Text* percent = nullptr;
};

Widgets makeWidgets(GameObject* canvas, const std::string& name, const std::string& title, bool active) {
    Widgets w;
    w.root = ui::makeScreen(canvas, name);
    // Built hidden when asked, so that nothing on it starts before it is shown.
    if (!active) w.root->setActive(false);
    ui::makeText(w.root, "Title", title, {0, 160}, {1400, 160}, 96, ui::kButtonColour);
    const ui::FillBar bar = ui::makeFillBar(w.root, "ProgressBar", {0, -300});
    w.fill = bar.fill;
    // The chip is a child of the bar, so x counts from the bar's centre: -1100 / 2 = -550 is the
    // left end, where an empty fill begins.
    w.chip = ui::makeImage(bar.root, "Chip", "chip", {-ui::kBarSize.x / 2, 0}, {72, 72})->gameObject();
    w.percent = ui::makeText(w.root, "ProgressPercent", "0 %", {0, -370}, {900, 70}, 40);
    return w;
}

template <class Screen>
Screen* attach(const Widgets& w) {
    // The pointers are set inside the callback because the splashes' awake() already calls
    // showFill and showText.
    return w.root->addWith<Screen>([&](Screen& s) {
        s.Progressbar = w.fill;
        s.Chip = w.chip;
        s.ProgressPercent = w.percent;
    });
}

}  // namespace

SplashLoadingCoreScene* makeSplashLoadingCoreScene(GameObject* canvas) {
    return attach<SplashLoadingCoreScene>(makeWidgets(canvas, "SplashLoadingCoreScene", "BRIGHTSTAKE", true));
}

SplashLoadingHome* makeSplashLoadingHome(GameObject* canvas) {
    return attach<SplashLoadingHome>(makeWidgets(canvas, "SplashLoadingHome", "BRIGHTSTAKE", true));
}

LoadingScreenbar* makeLoadingScreenbar(GameObject* canvas) {
    return attach<LoadingScreenbar>(makeWidgets(canvas, "LoadingScreenbar", "CRAPS", false));
}

LoadingScreenGameScene* makeLoadingScreenGameScene(GameObject* canvas) {
    return attach<LoadingScreenGameScene>(makeWidgets(canvas, "LoadingScreenGameScene", "CRAPS", true));
}

}  // namespace bs

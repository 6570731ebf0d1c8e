// The progress-reporting scene loader.
#include "presentation/scene_loading.h"

#include <algorithm>

#include "engine/engine.h"
#include "profile/craps_game_var.h"

namespace bs {
namespace {
constexpr float kReadyProgress = 0.9f;

void publish(float progress) {
    CrapsGameVar::RealtimeLoadingPercentage = std::clamp(progress / kReadyProgress, 0.0f, 1.0f);
}
}  // namespace

engine::Task LoadRealtime(std::string scenename) {
    engine::SceneManager& scenes = engine::Engine::current().scenes;
    // An unknown name would never finish loading and keep the bar waiting for ever.
    if (!scenes.hasScene(scenename)) {
        CrapsGameVar::LogString("cannot load the scene \"" + scenename + "\": no scene of that name");
        co_return;
    }
    auto load = scenes.loadSceneAsync(scenename);
    while (!load->isDone) {
        publish(load->progress);
        co_await engine::NextFrame{};
    }
    publish(load->progress);
}

}  // namespace bs

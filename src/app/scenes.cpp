// Scene registration for the client.
#include "app/scenes.h"

#include <cstdio>

#include "home/home_scene.h"
#include "presentation/startup_scene.h"

namespace bs::app {

const char* startupSceneName() { return kStartupScene; }

void registerScenes(engine::Engine& engine, const Options&) {
    engine.scenes.registerScene(kStartupScene, buildStartupScene);
    engine.scenes.registerScene(kHomeSceneName, buildHomeScene, 10);
}

int runAutoplay(engine::Runner&, const Options&) {
    std::fprintf(stderr, "brightstake: --autoplay is not available in this build\n");
    return 2;
}

#ifndef BRIGHTSTAKE_WINDOW
int runWindowed(engine::Engine&, const Options&) {
    std::fprintf(stderr, "brightstake: this build has no window; use --headless\n");
    return 2;
}
#endif

}  // namespace bs::app

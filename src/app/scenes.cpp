// Scene registration for the client.
#include "app/scenes.h"
#include "app/online_autoplay.h"

#include "app/run_services.h"
#include "services/core_web_api.h"

#include <cstdio>

#include "home/home_scene.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/table/multiplayer_scene.h"
#include "offline/autoplay.h"
#include "offline/offline_scene.h"
#include "offline/singleplayer_lobby.h"
#include "presentation/startup_scene.h"

namespace bs::app {

// Registers the client's scenes with their builders and turns an autoplay run into a process exit
// code. The start-up scene also makes the run-wide services, so they exist before the later scenes
// use them. An autoplay run prints its JSON on stdout first, then a reason on stderr if it failed.
const char* startupSceneName() { return kStartupScene; }

void registerScenes(engine::Engine& engine, const Options&) {
    engine.scenes.registerScene(kStartupScene, [](engine::Scene& scene) {
        buildStartupScene(scene);
        // One set of run-wide services, however often the first scene is built.
        if (!CoreWebAPI::instance) makeRunServices();
    });
    engine.scenes.registerScene(kHomeSceneName, buildHomeScene, 10);
    engine.scenes.registerScene(kOfflineTableScene, buildOfflineTableScene, 12);
    engine.scenes.registerScene(kMultiplayerTableScene, buildMultiplayerTableScene, 12);
}

int runAutoplay(engine::Runner& runner, const Options& options) {
    AutoplayOptions autoplay;
    autoplay.rounds = options.autoplayRounds;
    // Without --seed the strategy is seeded with 1, so repeated runs start from the same seed.
    autoplay.seed = options.seed.value_or(1);
    if (options.online) {
        const OnlineAutoplaySummary online = runOnlineAutoplay(runner, autoplay);
        std::printf("%s\n", online.toJson().c_str());
        // Flushed so that the JSON is out before the message on stderr, even when both go to one
        // pipe.
        std::fflush(stdout);
        // Tested before the money, because a run that stopped early has unfinished figures. Exit
        // code 1 means stopped, 3 means finished with wrong results.
        if (!online.base.error.empty()) {
            std::fprintf(stderr, "brightstake: online autoplay stopped: %s\n", online.base.error.c_str());
            return 1;
        }
        if (!online.base.money_adds_up) {
            std::fprintf(stderr, "brightstake: the money does not add up\n");
            return 3;
        }
        if (online.sync_mismatches > 0) {
            std::fprintf(stderr, "brightstake: %d rounds settled differently from the server\n", online.sync_mismatches);
            return 3;
        }
        return 0;
    }
    const AutoplaySummary summary = bs::runAutoplay(runner, autoplay);
    std::printf("%s\n", summary.toJson().c_str());
    std::fflush(stdout);
    if (!summary.error.empty()) {
        std::fprintf(stderr, "brightstake: autoplay stopped: %s\n", summary.error.c_str());
        return 1;
    }
    if (!summary.money_adds_up) {
        // Tells a profile that was saved wrongly from a game whose own sums disagree.
        if (summary.saved_balance != summary.final_balance)
            std::fprintf(stderr, "brightstake: the money does not add up: the profile's file holds %lld, the game %lld\n",
                         static_cast<long long>(summary.saved_balance), static_cast<long long>(summary.final_balance));
        else
            std::fprintf(stderr, "brightstake: the money does not add up\n");
        return 3;
    }
    return 0;
}

#ifndef BRIGHTSTAKE_WINDOW
int runWindowed(engine::Engine&, const Options&) {
    // Exits with 2, as `main` does for a mistake on the command line.
    std::fprintf(stderr, "brightstake: this build has no window; use --headless\n");
    return 2;
}
#endif

}  // namespace bs::app

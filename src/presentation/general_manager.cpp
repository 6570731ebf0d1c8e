// The start-up routine and the saves on pause and quit.
#include "presentation/general_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/services.h"
#include "presentation/general_fx.h"
#include "presentation/scene_loading.h"
#include "presentation/startup_scene.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"

namespace bs {

void GeneralManager::awake() {
    if (instance && instance != this) {
        duplicate_ = true;
        engine::destroy(gameObject());
        return;
    }
    instance = this;
    engine::Engine::current().dontDestroyOnLoad(gameObject());
    CrapsGameVar::IsLogActive = isLogActive;
    // The engine's and the back ends' own lines obey the same switch.
    engine::DebugLog::setEnabled(isLogActive);
}

void GeneralManager::start() {
    if (!duplicate_) startTask(CheckAndSetSeverId());
}

void GeneralManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

engine::Task GeneralManager::CheckAndSetSeverId() {
    LocalPlayer::LoadLocalPlayer();
    GameRewards::GetRewardData();
    const engine::Services& services = engine::services();
    if (services.social)
        services.social->initialise([](bool ok) {
            if (!ok) CrapsGameVar::LogString("social network: initialisation failed");
        });
    const bool reachable = services.network && services.network->isReachable();
    if (reachable && LocalPlayer::serverID().empty()) {
        if (RigsterUser)
            RigsterUser();
        else
            CrapsGameVar::LogString("start-up: no registration available yet");
    }
    co_await engine::WaitSeconds{kStartDelay};
    co_await engine::WaitRealSeconds{loadingTime};
    co_await LoadRealtime(kHomeScene);
}

void GeneralManager::update() {
    if (duplicate_) return;
    const engine::Preferences* prefs = engine::services().prefs;
    const std::string problem = prefs ? prefs->saveProblem() : std::string();
    if (problem.empty()) {
        toldSaveProblem_ = false;
        return;
    }
    // Told on a scene the player stays on: the start-up scene is gone within seconds.
    GeneralFX* fx = GeneralFX::instance;
    if (toldSaveProblem_ || !fx || engine::Engine::current().activeScene().name() == kStartupScene) return;
    const std::string message = "Your profile cannot be saved: " + problem + ".";
    if (!fx->ShowNonDestroyDialog(message)) return;
    toldSaveProblem_ = true;
    CrapsGameVar::LogString("profile: told the player: " + message);
}

void GeneralManager::onApplicationPause(bool /*paused*/) {
    if (!duplicate_) LocalPlayer::SaveLocalPlayer();
}

void GeneralManager::onApplicationQuit() {
    if (duplicate_) return;
    GameRewards::SaveRewardData();
    LocalPlayer::SaveLocalPlayer();
}

}  // namespace bs

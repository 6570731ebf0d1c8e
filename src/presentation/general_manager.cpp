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

// Keeps one manager alive across scene loads and drives the start of a run with it. The first copy
// to awake claims instance; a later one marks itself duplicate_, which the start, per-frame and
// saving callbacks test before acting. The start-up task loads the profile, may start a
// registration, waits and then loads the home scene, while the per-frame callback reports profile
// trouble through GeneralFX.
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

// Only the owner clears the pointer, so destroying a duplicate leaves the real manager registered.
void GeneralManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

engine::Task GeneralManager::CheckAndSetSeverId() {
    // The profile comes first because the server id read below decides whether to register.
    LocalPlayer::LoadLocalPlayer();
    GameRewards::GetRewardData();
    const engine::Services& services = engine::services();
    if (services.social)
        services.social->initialise([](bool ok) {
            if (!ok) CrapsGameVar::LogString("social network: initialisation failed");
        });
    // Sampled once: a network that appears later neither starts a registration nor shortens the
    // waits.
    const bool reachable = services.network && services.network->isReachable();
    if (reachable && LocalPlayer::serverID().empty()) {
        if (RigsterUser)
            registration_ = RigsterUser();
        else
            CrapsGameVar::LogString("start-up: no registration available yet");
    }
    // Nothing left to wait for: the network is there and the registration (if any) has ended.
    const engine::Clock& clock = engine::Engine::current().clock;
    const double started = clock.time();
    const engine::TaskHandle* registration = &registration_;
    auto settled = [registration, reachable, &clock, started] {
        return reachable && !registration->running() && clock.time() - started >= kShortestSplash;
    };
    // A registration that ends after 2 s ends both waits there; one that ends after 4 s lets this
    // wait run its 3 s and stops the next at 4. Without a network it takes 3 game seconds plus, at
    // the default loadingTime, 5 real ones.
    co_await engine::WaitUntil{[&clock, started, &settled] { return settled() || clock.time() - started >= kStartDelay; }};
    const double realStarted = clock.realTime();
    const double seconds = loadingTime;
    co_await engine::WaitUntil{[&clock, realStarted, seconds, &settled] {
        return settled() || clock.realTime() - realStarted >= seconds;
    }};
    co_await LoadRealtime(kHomeScene);
}

void GeneralManager::update() {
    if (duplicate_) return;
    const engine::Preferences* prefs = engine::services().prefs;
    if (!prefs) return;
    // Told on a scene the player stays on: the start-up scene is gone within seconds.
    GeneralFX* fx = GeneralFX::instance;
    const bool canTell = fx && engine::Engine::current().activeScene().name() != kStartupScene;
    auto tell = [fx](const std::string& message) {
        // A false result leaves the caller's flag unset, so the message is tried again on the next
        // update.
        if (!fx->ShowNonDestroyDialog(message)) return false;
        CrapsGameVar::LogString("profile: told the player: " + message);
        return true;
    };
    if (!toldOpenNotice_ && canTell) {
        const std::string notice = prefs->openNotice();
        // An empty notice also counts as told, so openNotice is not asked again after the first
        // chance to tell.
        toldOpenNotice_ = notice.empty() || tell(notice);
    }
    const std::string problem = prefs->saveProblem();
    if (problem.empty()) {
        toldSaveProblem_ = false;
        return;
    }
    if (!toldSaveProblem_ && canTell) toldSaveProblem_ = tell("Your profile cannot be saved: " + problem + ".");
}

// The argument is ignored, so a call for resuming saves as well.
void GeneralManager::onApplicationPause(bool /*paused*/) {
    if (!duplicate_) LocalPlayer::SaveLocalPlayer();
}

void GeneralManager::onApplicationQuit() {
    if (duplicate_) return;
    GameRewards::SaveRewardData();
    LocalPlayer::SaveLocalPlayer();
}

}  // namespace bs

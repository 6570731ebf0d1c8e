// The start-up routine: loads the profile and the records, starts the social network and the
// registration, and moves on to the home scene; saves the profile on pause and quit, and tells
// the player when it cannot be saved.
#pragma once

#include <functional>

#include "engine/object.h"
#include "engine/task.h"

namespace bs {

// One per process, kept across scene loads. A second one (the start-up scene made again)
// removes itself, so the routine never runs twice.
class GeneralManager : public engine::Behaviour<GeneralManager> {
public:
    static inline GeneralManager* instance = nullptr;
    static constexpr const char* kHomeScene = "HomeScene";
    // Game seconds between the start and the wait of `loadingTime`.
    static constexpr double kStartDelay = 3;

    // Game seconds the splash shows at the least when nothing is left to wait for.
    static constexpr double kShortestSplash = 1;

    // Starts the backend registration of a new player and returns its task; set by the app
    // once the backend client exists. Called only with the network reachable and no server id
    // in the profile.
    static inline std::function<engine::TaskHandle()> RigsterUser;

    // Real seconds the splash shows before the home scene starts loading.
    double loadingTime = 5;
    // Copied into CrapsGameVar.IsLogActive when the manager is created.
    bool isLogActive = true;

    void awake() override;
    void start() override;
    void onDestroy() override;
    // Tells the player, once, when the profile cannot be saved or was found damaged.
    void update() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    // The start-up: with the network reachable the splash moves on as soon as the registration
    // (when one was started) has ended, successful or not; the waits of kStartDelay and
    // `loadingTime` are the longest it takes, and the whole of it without a network.
    engine::Task CheckAndSetSeverId();

private:
    engine::TaskHandle registration_;
    bool duplicate_ = false;
    // The player has been told of the present save problem; cleared once saving works again.
    bool toldSaveProblem_ = false;
    bool toldOpenNotice_ = false;
};

}  // namespace bs

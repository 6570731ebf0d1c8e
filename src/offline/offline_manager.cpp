// Camera views, the Done and Rules buttons, display settings and achievement pops.
#include "offline/offline_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/widgets.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "table/reward_pops.h"
#include "table/seat_block.h"

namespace bs {

void Craps_Offline3DManager::awake() {
    instance = this;
    currentView = CameraViews::undefined;
    Set_Medium_Graphics_Settings();
}

void Craps_Offline3DManager::start() {
    showrewardafter = 0;
    completedTaskList.clear();
    ShownTaskList.clear();
    CrapsGameVar::RounsinRowcount = 0;
    if (CrapsGameVar::isBackFromMultiplayer) ++GameRewards::playerStats.MpPlayedNo;
    if (CrapsGameVar::isBackfromTournment) ++GameRewards::playerStats.TourPlayNo;
    startCameraSwitch(CameraViews::AnimationView);
}

void Craps_Offline3DManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

engine::GameObject* Craps_Offline3DManager::camera() const {
    if (cameraObject) return cameraObject.get();
    engine::Camera* main = engine::Camera::main();
    return main ? main->gameObject() : nullptr;
}

void Craps_Offline3DManager::playClick() const {
    if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip("buttonclick");
}

bool Craps_Offline3DManager::fieldOfViewFor(engine::Vec2 screen, float& fov, bool& wideStack) {
    wideStack = false;
    if (screen.x == screen.y || screen.x <= 0 || screen.y <= 0) return false;
    const float ratio = std::max(screen.x, screen.y) / std::min(screen.x, screen.y);
    wideStack = ratio >= 1.33f && ratio < 1.6f;
    fov = wideStack ? 52.0f : 45.0f;
    return true;
}

void Craps_Offline3DManager::Set_Medium_Graphics_Settings() {
    engine::Engine& engine = engine::Engine::current();
    engine.targetFrameRate = 40;
    // Keeping the screen awake is the device's business; a desktop never sleeps mid-game.
    float fov = 0;
    bool wideStack = false;
    if (!fieldOfViewFor(engine.screenSize, fov, wideStack)) return;
    if (engine::GameObject* cam = camera())
        if (auto* c = cam->get<engine::Camera>()) c->fieldOfView = fov;
    if (wideStack)
        if (CrapsSeatBlock3D* seat = player.get()) seat->winStackIPad = true;
}

void Craps_Offline3DManager::startCameraSwitch(CameraViews view) { startTask(SwitchCamersView(view)); }

engine::Task Craps_Offline3DManager::SwitchCamersView(CameraViews view) {
    if (view == currentView || view == CameraViews::undefined) co_return;
    engine::Vec3 pos, rot;
    switch (view) {
        case CameraViews::BetView:
            pos = BetViewPos * 5;
            rot = BetViewAngles;
            break;
        case CameraViews::AnimationView:
            pos = AnimationViewPos * 5;
            rot = AnimationViewAngles;
            break;
        default:
            pos = diceViewPos;
            rot = diceViewAngles;
            break;
    }
    const bool backShown = view != CameraViews::BetView;
    for (engine::GameObject* button : {BackBtn.get(), PayOutBtn.get()})
        if (button) button->setActive(backShown);
    currentView = view;
    co_await MoveCameraTo(view, pos, rot, kCameraSpeed);
}

namespace {

// The same angle written within half a turn of `target`, so that a move never spins the long
// way round (a turn read back from a rotation may come as 359 degrees where 0 is meant).
float nearTo(float angle, float target) {
    while (angle - target > 180) angle -= 360;
    while (angle - target < -180) angle += 360;
    return angle;
}

}  // namespace

engine::Task Craps_Offline3DManager::MoveCameraTo(CameraViews viewName, engine::Vec3 pos, engine::Vec3 rot, float speed) {
    engine::Ref<engine::GameObject> cam(camera());
    if (!cam) co_return;
    const engine::Vec3 startPos = cam->localPosition;
    const engine::Vec3 current = cam->localEulerAngles;
    const engine::Vec3 startRot{nearTo(current.x, rot.x), nearTo(current.y, rot.y), nearTo(current.z, rot.z)};
    float p = 0;
    while (true) {
        // A newer switch has taken the camera over.
        if (!cam || currentView != viewName) co_return;
        if (p > 1) break;
        cam->localPosition = startPos + (pos - startPos) * p;
        cam->localEulerAngles = startRot + (rot - startRot) * p;
        p += engine::Time::deltaTime() * speed;
        co_await engine::NextFrame{};
    }
    cam->localPosition = pos;
    cam->localEulerAngles = rot;
}

void Craps_Offline3DManager::OnDoneBtnClick() {
    playClick();
    if (!canDone) return;
    if (currentView == CameraViews::BetView)
        startCameraSwitch(CameraViews::AnimationView);
    else if (currentView == CameraViews::AnimationView)
        startCameraSwitch(CameraViews::BetView);
}

void Craps_Offline3DManager::OnRulesBtnClick() {
    playClick();
    rulesactive = !rulesactive;
    if (engine::GameObject* page = RulesPage.get()) page->setActive(rulesactive);
}

engine::Task Craps_Offline3DManager::CheckForCompletedRewards() {
    completedTaskList = CheckforRewardStatus ? CheckforRewardStatus() : table::checkCompletedRewards();
    if (const auto fresh = table::nextRewardPop(completedTaskList, ShownTaskList, showrewardafter)) {
        showrewardafter = 0;
        if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip("rewards_popup_sound");
        ShownTaskList.push_back(*fresh);
        const auto text = GameRewards::RewardsTask.find(*fresh);
        if (GeneralFX* fx = GeneralFX::instance)
            fx->ShowRewarCompletePop(RewardToastParent.get(),
                                     text == GameRewards::RewardsTask.end() ? std::string() : text->second);
    }
    co_await engine::NextFrame{};
}

}  // namespace bs

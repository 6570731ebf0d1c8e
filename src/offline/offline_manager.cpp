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

// Leaves currentView undefined until the first switch from start(). The display settings read
// cameraObject and player, so whoever adds this manager must fill both before it wakes.
void Craps_Offline3DManager::awake() {
    instance = this;
    currentView = CameraViews::undefined;
    Set_Medium_Graphics_Settings();
}

// The two return flags are read here but not cleared: isBackfromTournment is needed again when a
// round's pushes are done, to add the win to the tournament amount.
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
    // If a newer manager has already taken over the instance, its pointer must survive the end of
    // this one.
    if (instance == this) instance = nullptr;
}

// May return null when no camera was assigned and the engine has no main one, so the result has to
// be tested before use.
engine::GameObject* Craps_Offline3DManager::camera() const {
    if (cameraObject) return cameraObject.get();
    engine::Camera* main = engine::Camera::main();
    return main ? main->gameObject() : nullptr;
}

void Craps_Offline3DManager::playClick() const {
    if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip("buttonclick");
}

bool Craps_Offline3DManager::fieldOfViewFor(engine::Vec2 screen, float& fov, bool& wideStack) {
    return tableFieldOfView(screen, fov, wideStack);
}

void Craps_Offline3DManager::Set_Medium_Graphics_Settings() {
    engine::Engine& engine = engine::Engine::current();
    engine.targetFrameRate = 40;
    // Keeping the screen awake is the device's business; a desktop never sleeps mid-game.
    float fov = 0;
    bool wideStack = false;
    // Leaving here touches neither the camera nor the seat, so both keep the values they had.
    if (!fieldOfViewFor(engine.screenSize, fov, wideStack)) return;
    if (engine::GameObject* cam = camera())
        if (auto* c = cam->get<engine::Camera>()) c->fieldOfView = fov;
    if (wideStack)
        if (CrapsSeatBlock3D* seat = player.get()) seat->winStackIPad = true;
}

void Craps_Offline3DManager::startCameraSwitch(CameraViews view) { startTask(SwitchCamersView(view)); }

CameraViewPlaces Craps_Offline3DManager::viewPlaces() const {
    return {BetViewPos, BetViewAngles, AnimationViewPos, AnimationViewAngles, diceViewPos, diceViewAngles};
}

engine::Task Craps_Offline3DManager::SwitchCamersView(CameraViews view) {
    co_await switchCameraView(currentView, view, viewPlaces(), camera(), {BackBtn.get(), PayOutBtn.get()});
}

engine::Task Craps_Offline3DManager::MoveCameraTo(CameraViews viewName, engine::Vec3 pos, engine::Vec3 rot, float speed) {
    co_await moveCameraTo(engine::Ref<engine::GameObject>(camera()), currentView, viewName, pos, rot, speed);
}

void Craps_Offline3DManager::OnDoneBtnClick() {
    playClick();
    // The click has already sounded: a press while canDone is false is heard but moves nothing. An
    // undefined answer from doneButtonView likewise means there is no view to go to.
    if (!canDone) return;
    if (const CameraViews other = doneButtonView(currentView); other != CameraViews::undefined) startCameraSwitch(other);
}

// Also called by the CLOSE button on the page itself, so that rulesactive and the page's
// visibility change together whichever button is pressed.
void Craps_Offline3DManager::OnRulesBtnClick() {
    playClick();
    rulesactive = !rulesactive;
    if (engine::GameObject* page = RulesPage.get()) page->setActive(rulesactive);
}

// The pop is handled at once, in the call itself. The one-frame wait follows it, so a caller that
// awaits this task goes on no sooner than the next frame.
engine::Task Craps_Offline3DManager::CheckForCompletedRewards() {
    table::popCompletedReward(completedTaskList, ShownTaskList, showrewardafter, RewardToastParent.get(),
                              CheckforRewardStatus);
    co_await engine::NextFrame{};
}

}  // namespace bs

// The offline table's scene manager: the camera views and their moves, the Done and Rules
// buttons, the display settings for the device's screen and the achievement pop of the rounds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "table/roll/camera_views.h"

namespace bs {

class CrapsSeatBlock3D;

class Craps_Offline3DManager : public engine::Behaviour<Craps_Offline3DManager> {
public:
    static inline Craps_Offline3DManager* instance = nullptr;
    // Stands in for the achievements' completion check when set (tests); unset, the
    // achievements' own check runs.
    static inline std::function<std::vector<int>()> CheckforRewardStatus;

    static constexpr float kCameraSpeed = kCameraMoveSpeed;
    // Rounds between two achievement pops.
    static constexpr int kRoundsBetweenPops = 3;

    CameraViews currentView = CameraViews::undefined;
    // Camera places per view. The bet and animation views are authored at a fifth of the
    // table's size and moved to five times their position; the dice view is not.
    engine::Vec3 BetViewPos = kBetViewPos, BetViewAngles = kBetViewAngles;
    engine::Vec3 AnimationViewPos{0, 0.62f, 0.84f}, AnimationViewAngles{34, 180, 0};
    engine::Vec3 diceViewPos{0, 3.1f, 2.4f}, diceViewAngles{52, 180, 0};
    bool canDone = true;
    engine::Ref<engine::GameObject> RulesPage;
    bool rulesactive = false;
    engine::Ref<engine::GameObject> BackBtn, PayOutBtn;
    int showrewardafter = 0;
    std::vector<int> completedTaskList, ShownTaskList;
    engine::Ref<engine::GameObject> RewardToastParent;
    // The seat that receives the wide-screen stack flag.
    engine::Ref<CrapsSeatBlock3D> player;
    // The camera the views move; the main camera when unset.
    engine::Ref<engine::GameObject> cameraObject;

    engine::Task SwitchCamersView(CameraViews view);
    // Starts a switch without waiting for it; the move belongs to this manager.
    void startCameraSwitch(CameraViews view);
    engine::Task MoveCameraTo(CameraViews viewName, engine::Vec3 pos, engine::Vec3 rot, float speed);
    void OnDoneBtnClick();
    void OnRulesBtnClick();
    void Set_Medium_Graphics_Settings();
    // The field of view for a screen: 52 degrees for 4:3-like screens, 45 for the others, none
    // (keep the camera) for a square one. `wideStack` tells whether the seat stacks wide.
    static bool fieldOfViewFor(engine::Vec2 screen, float& fov, bool& wideStack);
    engine::Task CheckForCompletedRewards();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::GameObject* camera() const;
    CameraViewPlaces viewPlaces() const;
    void playClick() const;
};

}  // namespace bs

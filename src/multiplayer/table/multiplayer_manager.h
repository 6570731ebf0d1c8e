// The multiplayer table's scene manager: display settings, the camera views, the private room's
// code, invitations and removals, the reward pop-ups, the slow-connection rule, the end of a room
// ("game_over") and the one way every road out of the table hands the chips back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "table/roll/camera_views.h"

namespace bs {

class Craps_MultiplayerScene3DManager : public engine::Behaviour<Craps_MultiplayerScene3DManager> {
public:
    static inline Craps_MultiplayerScene3DManager* instance = nullptr;
    // Stands in for the achievements' completion check when set (tests); unset, the
    // achievements' own check runs.
    static inline std::function<std::vector<int>()> CheckforRewardStatus;
    // The social network's friends (id, name) as last fetched; none without a login.
    static inline std::function<std::vector<std::pair<std::string, std::string>>()> friendsPlaying;
    // Asks the social network for them again; the answer arrives later.
    static inline std::function<void()> fetchFriends;

    static constexpr const char* kHomeScene = "HomeScene";
    static constexpr const char* kSlowConnection = "Slow Connection.Switch to faster connection to enjoy the game";
    static constexpr const char* kTooSlow = "You don't have enough internet speed to play game.";
    static constexpr float kCameraSpeed = kCameraMoveSpeed;

    CameraViews currentView = CameraViews::undefined;
    engine::Vec3 BetViewPos = kBetViewPos, BetViewAngles = kBetViewAngles;
    engine::Vec3 AnimationViewPos{0, 0.62f, 0.84f}, AnimationViewAngles{34, 180, 0};
    engine::Vec3 diceViewPos{0, 3.1f, 2.4f}, diceViewAngles{52, 180, 0};
    bool canDone = true;
    bool isPrivateRoom = false;
    // The room's code, shown to the players; the admin is the seat whose token the room's name
    // carries.
    std::string PrivateRoomName;
    std::string PrivateRoomAdminToken;
    std::vector<std::string> InvitedFriendList;
    std::vector<int> completedTaskList, ShownTaskList;
    int showrewardafter = 0;
    int SlowTimeCount = 0;
    engine::Ref<engine::GameObject> PrivateRoomObjects, FriendListPanel, InviteContainer, RulesPage, BackBtn, PayOutBtn,
        RewardToastParent, cameraObject;
    engine::Ref<engine::Text> PrivateRoomCodetext;

    void SetPrivateRoom(bool isPrivate);
    bool isAdmin() const;
    void ForceExitGame();
    engine::Task SwitchCamersView(CameraViews view);
    void startCameraSwitch(CameraViews view);
    engine::Task MoveCameraTo(CameraViews view, engine::Vec3 pos, engine::Vec3 rot, float speed);
    engine::Task CheckForCompletedRewards();
    void KickPlayerFromRoom(const std::string& token);
    void OnButtonClick(const std::string& name);
    void OnRulesBtnClick();
    void OnDoneBtnClick();
    void OnGameOver(const std::string& raw);
    void OnTimeStamp(const std::string& raw);

    // The money of a visit ends here: the profile gets the seat's money and its bets once,
    // the table stops counting as seated, the profile is saved. Later calls do nothing.
    // Returns the bets credited back.
    std::int64_t handBackChips(bool withBets);
    bool chipsHandedBack() const { return handedBack_; }
    // The bets credited back when the chips were handed back.
    static inline std::int64_t creditedBack_ = 0;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // The camera the views move; the main camera when unset.
    engine::GameObject* camera() const;

private:
    CameraViewPlaces viewPlaces() const;
    void toast(const std::string& text, float seconds) const;
    void leaveToHome(bool background);
    void refreshFriendList();
    bool handedBack_ = false;
    bool gameOverShown_ = false;
};

}  // namespace bs

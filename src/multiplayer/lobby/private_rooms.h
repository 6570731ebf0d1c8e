// Private rooms on the home screen: create one and share its code, or join a friend's by code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/widgets.h"

namespace bs {

class PrivateRoomLogic : public engine::Behaviour<PrivateRoomLogic> {
public:
    static inline PrivateRoomLogic* instance = nullptr;

    static constexpr std::int64_t kPrivateRoomLimit = 1000000000;
    static constexpr double kWatchdogSeconds = 45;
    static constexpr const char* kStoreLinkSetting = "store.android";
    static constexpr const char* kStoreLinkDefault =
        "https://play.google.com/store/apps/details?id=com.brightstake.craps";

    engine::InputField* RoomIdInput = nullptr;
    engine::Text* CodeSharetext = nullptr;
    engine::GameObject* SelectionPanel = nullptr;
    engine::GameObject* CreateRoomPanel = nullptr;
    engine::GameObject* JoinRoompanel = nullptr;
    engine::GameObject* RoomCodeSharepanel = nullptr;
    engine::GameObject* LoadingScreen = nullptr;
    engine::GameObject* PrivatePanel = nullptr;
    engine::Text* BalanceText = nullptr;
    // The home screen's toast panel.
    engine::GameObject* ToastPanel = nullptr;

    void start() override;
    void onDestroy() override;

    void OnDisplayPrivatePanel();
    void onCreateBtnClick();
    void OnCodeShareClick();
    void onPalyClick();
    void onJoinRoomBtnClick();
    void OnJoinClick();
    void Onback();

    void OnCreatePrivateRoom(const std::string& raw);
    void OnJoinPrivateRoom(const std::string& raw);

    // Registers the two listeners (when the panel object starts and each time it opens).
    void subscribe();
    // The text of the share sheet for a room code.
    static std::string shareText(const std::string& code);

private:
    engine::Task watchdog();
    engine::Task enterRoom();
    void showLoading(bool shown);
    bool loadingShowing() const;
    void startWatchdog();

    engine::TaskHandle watchdog_;
    // A request is out whose answer this panel still waits for.
    enum class Waiting { Nothing, Create, Join } waiting_ = Waiting::Nothing;
};

// The social-network "create" button: makes sure the player is logged in first.
class HomeScenePrivateRoom : public engine::Behaviour<HomeScenePrivateRoom> {
public:
    engine::GameObject* LoadingScreen = nullptr;
    engine::GameObject* ToastPanel = nullptr;
    // Starts the social-network login; and fetches the friends who play (ends when in).
    static inline std::function<void()> LoginFacebook;
    static inline std::function<engine::Task()> GetFriends;

    void OnUIButtonClick(const std::string& btnName);

private:
    engine::Task fetchFriends();
};

// Builds the private-room panel under `canvas`, hidden: the selection ("createroom",
// "joinroom"), create, code-share ("sharecode", "playroom") and join ("RoomIdInput", "joincode")
// panels and the back button "privateback".
PrivateRoomLogic* buildPrivateRooms(engine::GameObject* canvas);

}  // namespace bs

// The multiplayer lobby of the home screen: the game server's public rooms, their live seats,
// the road into one, and the one-tap quick play that joins the first room.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "multiplayer/net/zo_messages.h"
#include "presentation/sprite_look.h"

namespace bs {

class HomeSceneMultiplayerLobby;

// One room row, made from the row template for each room of the list.
class MultiplayerLobbyBar : public engine::Behaviour<MultiplayerLobbyBar> {
public:
    // Backgrounds: 0 open, 1 locked, 2 a third look; join pictures: 0 open, 1 locked.
    std::array<SpriteLook, 3> RoomBarSprites;
    std::array<SpriteLook, 2> JoinBtn;
    engine::Image* roombar = nullptr;
    engine::Image* JoinBtnDummy = nullptr;
    engine::Text* ButtonText = nullptr;
    engine::Text* TableName = nullptr;
    engine::Text* tableNo = nullptr;
    engine::Text* tablelimit = nullptr;
    engine::Text* TablePlayers = nullptr;
    engine::Button* JoinButton = nullptr;
    // The lobby whose RoomjoinClick the join button calls.
    HomeSceneMultiplayerLobby* lobby = nullptr;

    // A row made from the template points at its own parts.
    void onCloned(const engine::CloneMap& map) override;

    void SetRoomBar(const std::string& Tableno, const std::string& RoomName, const std::string& RoomMaxLimit,
                    const std::string& RoomMaxPlayer, const std::string& buttonText, int Barstatus, bool isConnected);
};

class HomeSceneMultiplayerLobby : public engine::Behaviour<HomeSceneMultiplayerLobby> {
public:
    static inline HomeSceneMultiplayerLobby* instance = nullptr;

    static constexpr double kCycleWaitOpen = 2;
    static constexpr double kCycleWait = 3;
    static constexpr double kJoinWatchdogSeconds = 45;
    static constexpr int kRoomListTries = 6;

    // Registers the player with the backend and ends when the attempt has ended; set once the
    // backend client exists (until then a player without a server id stays unregistered here).
    static inline std::function<engine::Task()> RigsterUser;

    std::optional<std::vector<Room>> staticLobbyRooms;
    bool isActive = false;
    engine::GameObject* LoadingScreen = nullptr;
    engine::GameObject* NotEnoughbalancePop = nullptr;
    engine::GameObject* RoomContainer = nullptr;
    engine::GameObject* roomBlock = nullptr;
    engine::Text* Balance = nullptr;
    // The home screen's toast panel and splash screen.
    engine::GameObject* ToastPanel = nullptr;
    engine::GameObject* SplashLoadingscreen = nullptr;

    // The profile's name changed (a new registration): the home screen redraws its header.
    engine::Signal<> profileChanged;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    void Display();
    void Hide();
    void InatializeMultiplayer();
    void RoomjoinClick(int roomindex);
    void OnRoomClick(int index, const std::string& name);

    void OnStaticLobbyInfo(const std::string& raw);
    void OnJoinStaticRoom(const std::string& raw);

    // A join request is out and its answer not yet in (or its watchdog not yet run out).
    bool joining() const { return joining_; }

private:
    engine::Task lobbyCycle();
    engine::Task joinTask(int roomindex);
    engine::Task joinWatchdog();
    engine::Task enterTable();
    void rebuildRows();
    void clearRows();
    MultiplayerLobbyBar* addRow();
    void showLoading(bool shown);
    bool loadingShowing() const;
    void endJoin();

    engine::TaskHandle cycle_;
    engine::TaskHandle watchdog_;
    bool joining_ = false;
    bool joinTaskRunning_ = false;
};

// The quick-play button: opens the lobby as the multiplayer button does, then joins room 0.
class HomeSceneQuickPlay : public engine::Behaviour<HomeSceneQuickPlay> {
public:
    static constexpr double kJoinDelaySeconds = 3;
    // Quick play with the network up and no open connection to the game server.
    static constexpr const char* kGameServerAway =
        "The game server cannot be reached right now. Please try again in a moment, or play offline.";
    engine::GameObject* LoadingScreen = nullptr;
    // Opens the multiplayer lobby through the home screen's routing.
    engine::Signal<> openLobby;

    void Load();

private:
    engine::Task joinFirstRoom();
};

// Builds the lobby's panel under `canvas`, hidden: the title, the balance, "lobbyclose", the
// room rows' container and template, and the not-enough-balance pop-up.
HomeSceneMultiplayerLobby* buildMultiplayerLobby(engine::GameObject* canvas);

}  // namespace bs

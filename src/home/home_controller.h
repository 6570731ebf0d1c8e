// The home screen's connections: backend registration, the player's introduction to the game
// server, the splash's grace period, the socket's reconnects and the session upload on quit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/task.h"

namespace bs {

// What the home screen tells the game server about the player ("set_player_info").
struct PlayerIntroduction {
    std::string server_id;
    std::string fb_id;
    std::int64_t balance = 0;
    std::int64_t level = 1;
    std::string name;
    int avatar_id = -1;
};

// How the home screen reaches the game server and the backend. The clients are installed by
// the app; every entry left empty makes the home screen behave as it does without them
// (nothing is registered, nothing is sent, no socket is opened).
struct HomeConnections {
    // Registers the player with the backend; the task ends when the attempt has ended.
    std::function<engine::Task()> RigsterUser;
    std::function<bool()> socketOpen;
    std::function<bool()> socketConnecting;
    std::function<void()> connectSocket;
    std::function<void(const PlayerIntroduction&)> sendPlayerInfo;
    // Subscribes a handler to the server's "valid_info" message for the current scene.
    std::function<void(std::function<void()>)> subscribeValidInfo;
    // Uploads the session record when the game quits.
    std::function<void()> UpdateUserSeesion;
};

class HomeSceneController : public engine::Behaviour<HomeSceneController> {
public:
    static inline HomeSceneController* instance = nullptr;
    static inline HomeConnections connections;

    static constexpr double kSplashGraceSeconds = 6;
    static constexpr double kRetrySeconds = 3;
    // While a server keeps refusing, each retry waits twice as long as the one before, up to this.
    static constexpr double kLongestRetrySeconds = 30;
    // The wait before the next try after `failedInRow` failures in a row.
    static double retryWait(int failedInRow);
    static constexpr const char* kNoServerDialog =
        "Sorry we were unable to connect to game server.\n"
        "Please check your internet connectivity ,you can play in offline mode now.";

    void start() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    // Introduces the player to the game server, only while the socket is open.
    void SendPlayerInfo();
    // The introduction as it would be sent now: a player not registered yet goes by a
    // random number from 1 to 99999.
    static PlayerIntroduction playerIntroduction();
    // Points the socket entries of `connections` at the run's game-server connection
    // (CoreSocket.instance at the time of each call).
    static void UseCoreSocket();

    // The server's "valid_info": the player is known, the splash may go.
    void OnValidInfo();

    engine::Task registrationLoop();
    // Closes the splash after the grace period, or as soon as the first connection attempt
    // has failed while the network is there (the server's answer closes it when it succeeds).
    engine::Task splashCheck();
    engine::Task reconnectLoop();

private:
    bool connectAttempted_ = false;
    static bool socketOpen();
    static bool splashShowing();
    static void closeSplash();
};

}  // namespace bs

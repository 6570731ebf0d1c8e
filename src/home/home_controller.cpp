// The home screen's connection loops and the splash's grace period.
#include "home/home_controller.h"

#include <algorithm>

#include "engine/datetime.h"
#include "engine/engine.h"
#include "home/home_ui_handler.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "presentation/general_fx.h"
#include "presentation/splash_screens.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/session_token.h"

namespace bs {

// Keeps the home screen linked to the backend and the game server, and decides when the splash
// goes. start() sets `instance` before subscribing, because the "valid_info" handler and
// CoreSocket's subscription both read it. Three tasks then share the screen: one registers the
// player, one reopens the socket, and one watches the splash. They meet in `connectAttempted_`,
// which reconnectLoop() sets and splashCheck() reads to tell a failed attempt from one not yet
// made. Outside access goes through `connections`, whose unset entries are checked before use.
void HomeSceneController::start() {
    instance = this;
    if (connections.subscribeValidInfo) connections.subscribeValidInfo([] {
        if (instance) instance->OnValidInfo();
    });
    startTask(registrationLoop());
    SendPlayerInfo();
    startTask(splashCheck());
    startTask(reconnectLoop());
}

// A newer controller may have taken over `instance` already, so it is cleared only while it still
// points here.
void HomeSceneController::onDestroy() {
    if (instance == this) instance = nullptr;
}

// The flag is ignored, so the player is saved on pausing and on resuming alike.
void HomeSceneController::onApplicationPause(bool /*paused*/) { LocalPlayer::SaveLocalPlayer(); }

void HomeSceneController::onApplicationQuit() {
    if (connections.UpdateUserSeesion) connections.UpdateUserSeesion();
}

bool HomeSceneController::socketOpen() { return connections.socketOpen && connections.socketOpen(); }

PlayerIntroduction HomeSceneController::playerIntroduction() {
    PlayerIntroduction info;
    // The same identity the connection itself introduces: a player not yet registered keeps
    // one number for the run, so the home screen's introductions do not make it someone else.
    info.server_id = CoreSocket::PlayerToken();
    info.fb_id = LocalPlayer::isLoggedIn() ? LocalPlayer::facebookID() : "";
    info.balance = LocalPlayer::balance();
    info.level = LocalPlayer::level();
    info.name = LocalPlayer::name();
    info.avatar_id = LocalPlayer::AvatarIndex();
    return info;
}

// Nothing is queued when the socket is closed: the call from start() reaches the server only over
// a connection that is already open.
void HomeSceneController::SendPlayerInfo() {
    if (!socketOpen() || !connections.sendPlayerInfo) return;
    connections.sendPlayerInfo(playerIntroduction());
}

void HomeSceneController::UseCoreSocket() {
    connections.socketOpen = [] { return CoreSocket::Open(); };
    connections.socketConnecting = [] { return CoreSocket::Connecting(); };
    connections.connectSocket = [] {
        if (CoreSocket::instance) CoreSocket::instance->CreateAndConnectSocket();
    };
    connections.sendPlayerInfo = [](const PlayerIntroduction& who) {
        ZoRequest::SetPlayerInfo info;
        info.server_id = who.server_id;
        info.fb_id = who.fb_id;
        info.name = who.name;
        info.balance = who.balance;
        info.level = who.level;
        info.avatar_id = who.avatar_id;
        // The time, session token and reconnect key are read at the moment of sending, so they are
        // not part of PlayerIntroduction.
        info.timestamp = engine::DateTime::now().toString();
        info.session_token = SessionToken::get();
        info.reconnect_key = CoreSocket::ReconnectKey();
        CoreSocket::Send(info);
    };
    connections.subscribeValidInfo = [](std::function<void()> handler) {
        // `instance` is the subscriber here, so this entry must be called after start() has set
        // it.
        ServerResponseHandler::SubscribeResponse("valid_info", instance, "home:valid_info",
                                                 [handler = std::move(handler)](const std::string&) { handler(); });
    };
}

// Doubles the wait for each failure after the first, then caps it: 0 or 1 failures give 3 seconds,
// 2 give 6, 3 give 12, 4 give 24, and 5 reach 48, cut to 30. The loop stops doubling at the cap,
// so a long run of failures cannot make the value grow without end.
double HomeSceneController::retryWait(int failedInRow) {
    double wait = kRetrySeconds;
    for (int i = 1; i < failedInRow && wait < kLongestRetrySeconds; ++i) wait *= 2;
    return std::min(wait, kLongestRetrySeconds);
}

bool HomeSceneController::splashShowing() {
    HomeSceneUIHandler* ui = HomeSceneUIHandler::Instance;
    engine::GameObject* splash = ui ? ui->SplashLoadingscreen : nullptr;
    if (!splash || !splash->activeInHierarchy()) return false;
    auto* screen = splash->get<SplashLoadingHome>();
    // A splash already on its way out counts as gone, so it is not closed a second time. One
    // without the component counts as showing while it is active.
    return !screen || !screen->closing();
}

// Call only after splashShowing() has returned true: neither the handler nor the splash is checked
// for null here.
void HomeSceneController::closeSplash() {
    engine::GameObject* splash = HomeSceneUIHandler::Instance->SplashLoadingscreen;
    if (auto* screen = splash->get<SplashLoadingHome>())
        screen->CloseLoading();
    else
        splash->setActive(false);
}

void HomeSceneController::OnValidInfo() {
    if (splashShowing()) closeSplash();
}

engine::Task HomeSceneController::registrationLoop() {
    int failed = 0;
    while (networkReachable() && LocalPlayer::serverID().empty()) {
        if (!connections.RigsterUser) {
            CrapsGameVar::LogString("home: no backend client to register the player with yet");
            co_return;
        }
        co_await connections.RigsterUser();
        // An attempt counts as failed when it leaves the server ID empty. After a success the loop
        // waits once more, and its condition then ends it.
        if (LocalPlayer::serverID().empty()) ++failed;
        co_await engine::WaitRealSeconds{retryWait(failed)};
    }
}

engine::Task HomeSceneController::splashCheck() {
    const engine::Clock& clock = engine::Engine::current().clock;
    const double started = clock.time();
    const bool* attempted = &connectAttempted_;
    co_await engine::WaitUntil{[&clock, started, attempted] {
        // Without a network the early exit below cannot apply, so the splash stays for the full 6
        // seconds.
        if (clock.time() - started >= kSplashGraceSeconds) return true;
        const bool connecting = connections.socketConnecting && connections.socketConnecting();
        // Before the first attempt the socket is also neither open nor connecting, so `attempted`
        // keeps that idle state from passing for a failure.
        return *attempted && networkReachable() && !connecting && !socketOpen();
    }};
    // The server's answer may have closed the splash during the wait; then no dialog is due
    // either.
    if (!splashShowing()) co_return;
    closeSplash();
    if (!networkReachable() && GeneralFX::instance) GeneralFX::instance->ShowNonDestroyDialog(kNoServerDialog);
}

engine::Task HomeSceneController::reconnectLoop() {
    int refused = 0;
    while (networkReachable()) {
        const bool connecting = connections.socketConnecting && connections.socketConnecting();
        // An open socket ends the run of refusals, so after a later drop the waits start again
        // from 3 seconds.
        if (socketOpen()) refused = 0;
        // An attempt still in progress is left alone: it is neither counted as refused nor started
        // a second time.
        if (!socketOpen() && !connecting && connections.connectSocket) {
            // The attempt before this one did not hold.
            if (connectAttempted_) ++refused;
            connections.connectSocket();
            connectAttempted_ = true;
        }
        co_await engine::WaitRealSeconds{retryWait(refused)};
    }
}

}  // namespace bs

// Private rooms: the create and join roads, their answers, the share sheet and the watchdog.
#include "multiplayer/lobby/private_rooms.h"

#include <algorithm>
#include <cctype>

#include "engine/services.h"
#include "engine/settings.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "presentation/general_fx.h"
#include "presentation/loading_screens.h"
#include "presentation/scene_loading.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/money_text.h"

namespace bs {
namespace {

// Sends the create and join requests for private rooms and turns the server's answers into panel
// changes or a move to the table scene. One marker, waiting_, records which answer is still
// wanted: a request sets it, and the matching answer, the watchdog or the back button clears it.
// An answer that finds a different marker is not shown, and if it reports success the seat is
// given back. The button handler at the end stands apart: it checks network, connection and login
// before it fetches friends.
GeneralFX* fx() { return GeneralFX::instance; }

void show(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

bool showing(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

constexpr const char* kNoInternet = "You are Not connected to Internet";

}  // namespace

void PrivateRoomLogic::start() {
    instance = this;
    subscribe();
}

void PrivateRoomLogic::onDestroy() {
    // Only the current holder clears the pointer, so a panel destroyed late does not wipe out one
    // that has already taken its place.
    if (instance == this) instance = nullptr;
}

void PrivateRoomLogic::subscribe() {
    ServerResponseHandler::SubscribeResponse("create_private_room", this, &PrivateRoomLogic::OnCreatePrivateRoom);
    ServerResponseHandler::SubscribeResponse("join_private_room", this, &PrivateRoomLogic::OnJoinPrivateRoom);
}

// The device's network is checked before the server connection, because each failure has its own
// message; both leave the panel hidden. Past the checks everything goes back to the selection
// step, so a code or sub-panel from an earlier visit does not show. The watchdog also calls this
// to bring the player back here.
void PrivateRoomLogic::OnDisplayPrivatePanel() {
    if (!CoreSocket::CheckNetwork()) {
        if (fx()) fx()->ShowToast(kNoInternet, 2, ToastPanel);
        show(PrivatePanel, false);
        return;
    }
    if (!CoreSocket::Open()) {
        show(PrivatePanel, false);
        if (fx()) fx()->ShowDialog("You're disconnected from game server, Reconnect?");
        return;
    }
    instance = this;
    subscribe();
    if (CoreSocket::instance) CoreSocket::instance->SendPlayerInfo();
    show(PrivatePanel, true);
    show(SelectionPanel, true);
    show(CreateRoomPanel, false);
    show(RoomCodeSharepanel, false);
    show(JoinRoompanel, false);
    if (CodeSharetext) CodeSharetext->text.clear();
    if (BalanceText) BalanceText->text = ToKMBT(LocalPlayer::balance());
}

void PrivateRoomLogic::onCreateBtnClick() {
    show(CreateRoomPanel, true);
    show(SelectionPanel, false);
    showLoading(true);
    ZoRequest::CreatePrivateRoom create;
    create.chips = {1000, 2000, 5000, 10000};
    create.room_index = 0;
    // Set before the send, so the answer finds the marker in place however soon it is handled.
    waiting_ = Waiting::Create;
    CoreSocket::Send(create);
    startWatchdog();
}

// A success leaves the player on this panel with the code on show; the move to the table waits for
// onPalyClick.
void PrivateRoomLogic::OnCreatePrivateRoom(const std::string& raw) {
    const auto answer = readResponse<ZoResponse::SuccessMsgResponse>(raw);
    const bool expected = waiting_ == Waiting::Create;
    if (!expected) {
        // A room made for a request this panel gave up on (its watchdog ran out): the server
        // seated the player in it, so it is left again at once instead of staying open unseen.
        if (answer.success) CoreSocket::Send(ZoRequest::DynamicRequest{"leave_room_terminate"});
        return;
    }
    waiting_ = Waiting::Nothing;
    // Stopped on success and on refusal alike. Left running, it could later find a loading screen
    // opened for something else and report a failure that never happened.
    watchdog_.stop();
    if (!answer.success) {
        showLoading(false);
        if (fx()) fx()->ShowDialog(answer.msg);
        return;
    }
    show(SelectionPanel, false);
    show(CreateRoomPanel, false);
    show(RoomCodeSharepanel, true);
    if (LoadingScreen) {
        // A screen with a working progress bar is closed through that bar; one without a bar, or
        // with a disabled one, is simply hidden.
        if (auto* bar = LoadingScreen->get<LoadingScreenbar>(); bar && bar->isActiveAndEnabled())
            bar->CloseLoading();
        else
            LoadingScreen->setActive(false);
    }
    if (CodeSharetext) CodeSharetext->text = answer.room_name;
}

// The store link comes from the settings, with the built-in one as the default. For the code AB12
// the text ends in "code -:AB12".
std::string PrivateRoomLogic::shareText(const std::string& code) {
    return "Play Multiplayer Brightstake! \n Google Play Store- " +
           engine::Settings::get(kStoreLinkSetting, kStoreLinkDefault) + " \n Join my Private room using code -:" +
           code;
}

void PrivateRoomLogic::OnCodeShareClick() {
    // The text is empty until a room has been made, and opening the panel empties it again, so
    // there is nothing to share before then.
    if (!CodeSharetext || CodeSharetext->text.empty()) return;
    if (engine::DeviceServices* device = engine::services().device)
        device->share("Play Brightstake", shareText(CodeSharetext->text));
}

void PrivateRoomLogic::onPalyClick() { startTask(enterRoom()); }

// Shared by the creator's play button and by a successful join. The limit and the flag are set
// before the scene load begins, so they are in place when the table starts.
engine::Task PrivateRoomLogic::enterRoom() {
    if (fx()) fx()->StopClip("bgmusic");
    CrapsGameVar::joinedUpperLimit = kPrivateRoomLimit;
    CrapsGameVar::isBackefromPrivateRoom = true;
    showLoading(true);
    co_await LoadRealtime(kMultiplayerTableScene);
}

void PrivateRoomLogic::onJoinRoomBtnClick() {
    show(SelectionPanel, false);
    show(JoinRoompanel, true);
}

void PrivateRoomLogic::OnJoinClick() {
    showLoading(true);
    startWatchdog();
    ZoRequest::JoinPrivateRoom join;
    // The typed text gets the prefix "room": 4821 is sent as room4821. An empty or missing input
    // field sends just "room".
    join.room_name = "room" + (RoomIdInput ? RoomIdInput->text : std::string());
    waiting_ = Waiting::Join;
    CoreSocket::Send(join);
}

void PrivateRoomLogic::OnJoinPrivateRoom(const std::string& raw) {
    const auto answer = readResponse<ZoResponse::SuccessMsgResponse>(raw);
    // Back or the watchdog may already have ended the wait. A seat granted after that is given
    // back, and a refusal is dropped without a message.
    if (waiting_ != Waiting::Join) {
        if (answer.success) CoreSocket::Send(ZoRequest::DynamicRequest{"leave_room_terminate"});
        return;
    }
    waiting_ = Waiting::Nothing;
    watchdog_.stop();
    if (!answer.success) {
        showLoading(false);
        if (fx()) fx()->ShowDialog(answer.msg);
        return;
    }
    CrapsGameVar::joinedRoomIndex = answer.room_index;
    startTask(enterRoom());
}

void PrivateRoomLogic::startWatchdog() {
    // The old countdown ends before its handle is replaced; otherwise an earlier request's timer
    // could cut a newer one short.
    watchdog_.stop();
    watchdog_ = startTask(watchdog());
}

engine::Task PrivateRoomLogic::watchdog() {
    co_await engine::WaitSeconds{kWatchdogSeconds};
    // A loading screen that is no longer up means there is no wait left to end, so the timer
    // finishes quietly.
    if (!loadingShowing()) co_return;
    waiting_ = Waiting::Nothing;
    OnDisplayPrivatePanel();
    // OnDisplayPrivatePanel leaves the loading screen alone, on its early returns too, so it is
    // hidden separately.
    showLoading(false);
    if (fx()) fx()->ShowToast("Sorry could not load game,please try again.", 2, ToastPanel);
}

void PrivateRoomLogic::Onback() {
    // A visible share panel is the sign that a room was made and its seat is held, so the leave
    // request goes out only then. The test looks at the hierarchy and therefore comes before
    // PrivatePanel is hidden.
    if (showing(RoomCodeSharepanel)) {
        CoreSocket::Send(ZoRequest::DynamicRequest{"leave_room_terminate"});
        CrapsGameVar::isBackefromPrivateRoom = false;
    }
    waiting_ = Waiting::Nothing;
    watchdog_.stop();
    show(PrivatePanel, false);
}

void PrivateRoomLogic::showLoading(bool shown) { show(LoadingScreen, shown); }

bool PrivateRoomLogic::loadingShowing() const { return showing(LoadingScreen); }

// ---- the social-network create button ----

void HomeScenePrivateRoom::OnUIButtonClick(const std::string& btnName) {
    std::string name = btnName;
    // Create and CREATE both match. The unsigned char parameter matters, because std::tolower is
    // undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name != "create") return;
    if (fx()) fx()->PlayClip("click_button_sound");
    if (!CoreSocket::CheckNetwork()) {
        if (fx()) fx()->ShowToast(kNoInternet, 2, ToastPanel);
        return;
    }
    if (!CoreSocket::Open()) {
        // The dialog's callback only opens a new connection; the create press is not repeated, so
        // the player has to tap again.
        if (fx()) fx()->ShowDialog("You're disconnected, Reconnect?", this, [] {
            if (CoreSocket::instance) CoreSocket::instance->CreateAndConnectSocket();
        });
        return;
    }
    if (LocalPlayer::isLoggedIn()) {
        show(LoadingScreen, true);
        startTask(fetchFriends());
        return;
    }
    if (fx()) fx()->ShowFacebookDialog("You are not logged in with Facebook, Login?", this, [] {
        if (LoginFacebook) LoginFacebook();
    }, [] {});
}

engine::Task HomeScenePrivateRoom::fetchFriends() {
    if (GetFriends) co_await GetFriends();
    else CrapsGameVar::LogString("private room: no social-network client to fetch friends with yet");
    show(LoadingScreen, false);
}

}  // namespace bs

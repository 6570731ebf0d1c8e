// The lobby's rows, its cycle of identity and room-list requests, the join and its answers.
#include "multiplayer/lobby/multiplayer_lobby.h"

#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "presentation/general_fx.h"
#include "presentation/scene_loading.h"
#include "presentation/splash_screens.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/money_text.h"

namespace bs {
namespace {

GeneralFX* fx() { return GeneralFX::instance; }

constexpr const char* kWaiting = "Waiting for Connection...";

CoreSocket* socket() { return CoreSocket::instance; }

}  // namespace

// ---- one row ----

namespace {
// Replaces a pointer into the template with the matching object in the clone; a part that was
// never set stays null.
template <class T>
void mend(T*& part, const engine::CloneMap& map) {
    if (part) part = static_cast<T*>(map.map(part));
}
}  // namespace

// A fresh clone still holds the template's pointers, and without this SetRoomBar() would write
// into the hidden template instead of the visible row. Each new widget pointer needs its own line.
// The lobby pointer is not handled here because addRow() sets it.
void MultiplayerLobbyBar::onCloned(const engine::CloneMap& map) {
    mend(roombar, map);
    mend(JoinBtnDummy, map);
    mend(ButtonText, map);
    mend(TableName, map);
    mend(tableNo, map);
    mend(tablelimit, map);
    mend(TablePlayers, map);
    mend(JoinButton, map);
}

void MultiplayerLobbyBar::SetRoomBar(const std::string& Tableno, const std::string& RoomName,
                                     const std::string& RoomMaxLimit, const std::string& RoomMaxPlayer,
                                     const std::string& buttonText, int Barstatus, bool isConnected) {
    // Anything outside 0 to 2 is treated as 0, an open row, which also keeps the index into
    // RoomBarSprites in range.
    const int status = Barstatus < 0 || Barstatus > 2 ? 0 : Barstatus;
    RoomBarSprites[static_cast<std::size_t>(status)].applyTo(roombar);
    if (ButtonText) {
        ButtonText->gameObject()->setActive(status == 1);
        if (status == 1) ButtonText->text = buttonText;
        if (status == 2) ButtonText->text = " ";
    }
    engine::Image* join = JoinButton ? JoinButton->gameObject()->get<engine::Image>() : nullptr;
    JoinBtn[status == 0 ? 0 : 1].applyTo(join);
    // A locked row's button is drawn fully transparent and still answers a tap.
    if (join && status != 0) join->color.a = 0;
    // Before the server has told the rooms there is nothing to join: the button rests, dimmed.
    if (JoinButton) JoinButton->interactable = isConnected;
    // Limited to open rows: a locked row's button already has alpha 0, and 0.35 would make it
    // faintly visible again.
    if (join && status == 0 && !isConnected) join->color.a = 0.35f;
    if (TableName) TableName->text = isConnected ? RoomName : kWaiting;
    if (tablelimit) tablelimit->text = isConnected ? RoomMaxLimit : "----";
    if (TablePlayers) TablePlayers->text = isConnected ? RoomMaxPlayer : "-/-";
    if (tableNo) tableNo->text = Tableno;
    if (!JoinButton) return;
    int index = 0;
    try {
        // Rows count from 1 and rooms from 0, so "3" gives index 2. std::stoi throws when the text
        // doesn't start with a number or the value is too large; the index then falls back to the
        // first room.
        index = std::stoi(Tableno) - 1;
    } catch (...) {
        index = 0;
    }
    JoinButton->gameObject()->name = "join" + Tableno;
    // Cleared first, so filling the same row again leaves one listener instead of one per call,
    // each with its own index.
    JoinButton->removeAllListeners();
    // Keeps only the index; the room itself is looked up in staticLobbyRooms after the tap. Rows
    // therefore have to be built in the list's order.
    JoinButton->addListener(this, [this, index] {
        if (lobby) lobby->RoomjoinClick(index);
    });
}

// ---- the lobby ----

void HomeSceneMultiplayerLobby::awake() { instance = this; }

void HomeSceneMultiplayerLobby::start() { InatializeMultiplayer(); }

void HomeSceneMultiplayerLobby::onDestroy() {
    // Another lobby may have taken over the pointer by now, and in that case it must be left
    // alone.
    if (instance == this) instance = nullptr;
}

void HomeSceneMultiplayerLobby::InatializeMultiplayer() {
    // The panel stays hidden (and unawoken) until it is first shown; the home screen calls this
    // at its start, so the lobby is reachable from then on.
    instance = this;
    // Reached from start() and from each Display() too, so these subscriptions are repeated with
    // the same owner and handlers.
    ServerResponseHandler::SubscribeResponse("join_static_room", this, &HomeSceneMultiplayerLobby::OnJoinStaticRoom);
    ServerResponseHandler::SubscribeResponse("static_lobby_info", this, &HomeSceneMultiplayerLobby::OnStaticLobbyInfo);
}

void HomeSceneMultiplayerLobby::Display() {
    if (Balance) Balance->text = ToKMBT(LocalPlayer::balance());
    isActive = true;
    gameObject()->setActive(true);
    clearRows();
    if (MultiplayerLobbyBar* row = addRow()) row->SetRoomBar("1", "", "", "", "", 0, false);
    InatializeMultiplayer();
    // Stopped before the next one starts, or opening the lobby twice would leave two loops sending
    // requests.
    cycle_.stop();
    cycle_ = startTask(lobbyCycle());
    if (socket()) socket()->SendPlayerInfo();
}

void HomeSceneMultiplayerLobby::Hide() {
    const bool wasOpen = isActive;
    isActive = false;
    cycle_.stop();
    // A successful join sets isBackFromMultiplayer, so leaving for a table makes no close sound.
    if (wasOpen && !CrapsGameVar::isBackFromMultiplayer && fx()) fx()->PlayClip("close_button_sound");
    gameObject()->setActive(false);
}

// Runs until cycle_ is stopped. A pass either reports a missing network, opens a connection, or
// identifies the player and asks for the rooms; while a connection is still being made it simply
// waits.
engine::Task HomeSceneMultiplayerLobby::lobbyCycle() {
    for (;;) {
        const bool network = CoreSocket::CheckNetwork();
        if (!network) {
            if (fx()) fx()->ShowToast("You are not connected to the internet", 2, ToastPanel);
        } else if (!CoreSocket::Open() && !CoreSocket::Connecting()) {
            if (socket()) socket()->CreateAndConnectSocket();
            // Gives the new connection time to open before the identity is sent. The continue then
            // skips kCycleWait, so an open connection is asked for its rooms straight away.
            co_await engine::WaitSeconds{kCycleWaitOpen};
            if (socket()) socket()->SendPlayerInfo();
            continue;
        } else if (CoreSocket::Open()) {
            socket()->SendPlayerInfo();
            // The answer goes to OnStaticLobbyInfo(), not to this task, so the rows refresh on the
            // server's reply rather than in step with the loop.
            CoreSocket::Send(ZoRequest::DynamicRequest{"static_lobby_info"});
            co_await engine::WaitSeconds{kCycleWaitOpen};
        }
        // The network is tested again because the pass may have waited since the first test.
        // Registration is tried only while there is no serverID.
        if (network && CoreSocket::CheckNetwork() && LocalPlayer::serverID().empty() && RigsterUser) {
            co_await RigsterUser();
            // A serverID of 57 gives the name "Guest57". If registration left it empty the name is
            // plain "Guest", and a later pass tries again.
            LocalPlayer::name(LocalPlayer::serverID().empty() ? "Guest" : "Guest" + LocalPlayer::serverID());
            profileChanged.emit();
        }
        co_await engine::WaitSeconds{kCycleWait};
    }
}

void HomeSceneMultiplayerLobby::clearRows() {
    if (!RoomContainer) return;
    // Goes backwards because each removal shortens the list. Removal must be immediate, since
    // addRow() works out a row's position from the child count.
    for (int i = RoomContainer->childCount() - 1; i >= 0; --i) engine::destroyImmediate(RoomContainer->child(i));
}

MultiplayerLobbyBar* HomeSceneMultiplayerLobby::addRow() {
    if (!RoomContainer || !roomBlock) return nullptr;
    engine::GameObject* row = roomBlock->clone(RoomContainer);
    row->setActive(true);
    // The clone is already counted, so this is its position from 0. The first row sits at 300, the
    // second at 150 and the third at 0; at 130 high they leave gaps of 20.
    const int n = RoomContainer->childCount() - 1;
    row->localPosition = {0, 300.0f - 150.0f * static_cast<float>(n), 0};
    auto* bar = row->get<MultiplayerLobbyBar>();
    if (bar) bar->lobby = this;
    return bar;
}

void HomeSceneMultiplayerLobby::OnStaticLobbyInfo(const std::string& raw) {
    staticLobbyRooms = readResponse<ZoResponse::LobbyInfo>(raw).rooms;
    rebuildRows();
}

void HomeSceneMultiplayerLobby::rebuildRows() {
    // Cleared before the list is tested, so when there is no list the old rows go and none replace
    // them.
    clearRows();
    if (!staticLobbyRooms) return;
    const bool connected = CoreSocket::CheckNetwork() && CoreSocket::Open();
    int i = 0;
    for (const Room& room : *staticLobbyRooms) {
        MultiplayerLobbyBar* row = addRow();
        if (!row) return;
        ++i;
        // Status 1 locks a row the player can't afford: a balance of 500 against a max_bet of 1000
        // is locked, while a balance equal to max_bet is enough.
        row->SetRoomBar(std::to_string(i), room.name, ToKMB(room.max_bet),
                        std::to_string(room.active_players) + "/" + std::to_string(room.max_players), "",
                        LocalPlayer::balance() < room.max_bet ? 1 : 0, connected);
    }
}

// The way in for both row taps and quick play. The two connection tests come first so that each
// case gets its own message and no task starts.
void HomeSceneMultiplayerLobby::RoomjoinClick(int roomindex) {
    if (!CoreSocket::CheckNetwork()) {
        if (fx()) fx()->ShowDialog("You're not connected to internert.");
        return;
    }
    if (!CoreSocket::Open()) {
        if (fx()) fx()->ShowDialog("You're disconnected from server, Reconnect?");
        return;
    }
    // One join at a time: a second tap (or quick play meeting a tap) would ask for two seats.
    if (joining_ || joinTaskRunning_) return;
    startTask(joinTask(roomindex));
}

engine::Task HomeSceneMultiplayerLobby::joinTask(int roomindex) {
    joinTaskRunning_ = true;
    auto known = [this] { return staticLobbyRooms && !staticLobbyRooms->empty(); };
    // Quick play can get here before any room list has arrived, so the list is requested once a
    // second, up to kRoomListTries times.
    for (int tries = 1; !known(); ++tries) {
        CoreSocket::Send(ZoRequest::DynamicRequest{"static_lobby_info"});
        co_await engine::WaitSeconds{1};
        if (tries == kRoomListTries) {
            if (fx()) fx()->ShowDialog("Please try again");
            break;
        }
    }
    // Nothing is awaited between here and OnRoomClick(), which sets joining_ once the request is
    // sent, so one guard takes over from the other. If OnRoomClick() turns the player away, both
    // are clear and another tap is accepted.
    joinTaskRunning_ = false;
    if (!known() || roomindex < 0 || roomindex >= static_cast<int>(staticLobbyRooms->size())) {
        // Nothing to join: a loading screen put up for this join (quick play) goes.
        if (!joining_) showLoading(false);
        co_return;
    }
    OnRoomClick(roomindex, (*staticLobbyRooms)[static_cast<std::size_t>(roomindex)].name);
}

void HomeSceneMultiplayerLobby::OnRoomClick(int index, const std::string& name) {
    // A splash still on screen would cover what follows. It closes itself if it has the behaviour
    // for that and is otherwise just switched off.
    if (SplashLoadingscreen && SplashLoadingscreen->activeInHierarchy()) {
        if (auto* splash = SplashLoadingscreen->get<SplashLoadingHome>())
            splash->CloseLoading();
        else
            SplashLoadingscreen->setActive(false);
    }
    if (fx()) fx()->PlayClip("buttonclick");
    std::int64_t maxBet = 0;
    if (staticLobbyRooms && index >= 0 && index < static_cast<int>(staticLobbyRooms->size()))
        maxBet = (*staticLobbyRooms)[static_cast<std::size_t>(index)].max_bet;
    if (LocalPlayer::balance() < maxBet) {
        showLoading(false);
        if (NotEnoughbalancePop) NotEnoughbalancePop->setActive(true);
        return;
    }
    CrapsGameVar::joinedRoomIndex = index;
    CrapsGameVar::joinedUpperLimit = maxBet;
    LocalPlayer::DailyRoomCount(LocalPlayer::DailyRoomCount() + 1);
    // Kept for the visit: endJoin() resets it to 0, and onApplicationPause() writes it back while
    // the join is pending.
    CrapsGameVar::PlayerBalance = LocalPlayer::balance();
    // Tested again because joinTask() may have waited several seconds since RoomjoinClick()
    // looked.
    if (!CoreSocket::Open()) {
        endJoin();
        if (fx()) fx()->ShowDialog("You're disconnected, Reconnect?");
        return;
    }
    ZoRequest::JoinStaticRoom join;
    join.room_name = name;
    join.player_id = CoreSocket::PlayerToken();
    CoreSocket::Send(join);
    joining_ = true;
    showLoading(true);
    // A timer left from an earlier join would otherwise run out during this one and end it too
    // soon.
    watchdog_.stop();
    watchdog_ = startTask(joinWatchdog());
}

// Gives up on a join whose loading screen is still showing after the wait. endJoin() clears
// joining_, so a success that arrives later is answered by giving the seat back. It also stops
// watchdog_, the task running here, so it has to come last.
engine::Task HomeSceneMultiplayerLobby::joinWatchdog() {
    co_await engine::WaitSeconds{kJoinWatchdogSeconds};
    if (!loadingShowing()) co_return;
    if (fx()) fx()->ShowToast("sorry something went wrong please try again", 2, ToastPanel);
    endJoin();
}

void HomeSceneMultiplayerLobby::endJoin() {
    joining_ = false;
    watchdog_.stop();
    showLoading(false);
    // The balance kept for a visit that is not starting must not be written back later.
    CrapsGameVar::PlayerBalance = 0;
}

void HomeSceneMultiplayerLobby::OnJoinStaticRoom(const std::string& raw) {
    const auto answer = readResponse<ZoResponse::SuccessMsgResponse>(raw);
    if (!answer.success) {
        endJoin();
        if (fx()) fx()->ShowDialog(answer.msg, this, [] {
            if (socket()) socket()->SendPlayerInfo();
        });
        return;
    }
    if (!joining_) {
        // A seat given after the player was told the join failed, or never asked for here: the
        // player is not taken to a table they gave up on, and the seat is given back.
        CoreSocket::Send(ZoRequest::DynamicRequest{"leave_room_terminate"});
        return;
    }
    // Only the timer is stopped. joining_ stays true while the table loads, so further taps are
    // still refused by RoomjoinClick().
    watchdog_.stop();
    if (fx()) fx()->ShowToast(answer.msg, 2, ToastPanel);
    CrapsGameVar::isBackFromMultiplayer = true;
    if (fx()) fx()->StopClip("bgmusic");
    startTask(enterTable());
}

engine::Task HomeSceneMultiplayerLobby::enterTable() {
    // Lets OnJoinStaticRoom() return first, so the scene change does not begin inside the response
    // handler.
    co_await engine::WaitSeconds{0.01};
    co_await LoadRealtime(kMultiplayerTableScene);
}

void HomeSceneMultiplayerLobby::showLoading(bool shown) {
    if (LoadingScreen) LoadingScreen->setActive(shown);
}

bool HomeSceneMultiplayerLobby::loadingShowing() const {
    return LoadingScreen && LoadingScreen->activeInHierarchy();
}

void HomeSceneMultiplayerLobby::onApplicationPause(bool /*paused*/) {
    // Only the balance kept by this lobby's own join in flight is written back: a value left
    // from an earlier visit would give back chips already played.
    if (joining_ && loadingShowing() && CrapsGameVar::PlayerBalance > 0) {
        LocalPlayer::balance(CrapsGameVar::PlayerBalance);
        // Zeroed once written, so the next pause or resume does not write the same sum again.
        CrapsGameVar::PlayerBalance = 0;
    }
    // The argument is ignored, so the profile is saved on pausing and on resuming alike.
    LocalPlayer::SaveLocalPlayer();
}

// ---- quick play ----

void HomeSceneQuickPlay::Load() {
    if (!CoreSocket::CheckNetwork()) {
        if (fx()) fx()->ShowDialog("No internet! Please try again in sometime");
        return;
    }
    // The network is there but the game server is not answering: say so, not "no internet".
    if (!CoreSocket::Open()) {
        if (fx()) fx()->ShowDialog(kGameServerAway);
        return;
    }
    // Put up before the join begins. If no room can be joined, joinTask() or joinFirstRoom() has
    // to take it down again.
    if (LoadingScreen) LoadingScreen->setActive(true);
    openLobby.emit();
    startTask(joinFirstRoom());
}

engine::Task HomeSceneQuickPlay::joinFirstRoom() {
    co_await engine::WaitSeconds{kJoinDelaySeconds};
    if (HomeSceneMultiplayerLobby* lobby = HomeSceneMultiplayerLobby::instance) {
        // Index 0 is the first room in the server's list. The call goes through the same guards as
        // a tap, so it is dropped if a join is already under way.
        lobby->RoomjoinClick(0);
        // Refused before any request went out (the connection went meanwhile): nothing is loading.
        if (!lobby->joining() && !CoreSocket::Open() && LoadingScreen) LoadingScreen->setActive(false);
    }
}

}  // namespace bs

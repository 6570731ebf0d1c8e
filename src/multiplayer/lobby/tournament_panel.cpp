// The tournament panel's behaviour: the table looks by balance, the join with its guard and its
// watchdog, and the server's answer.
#include "multiplayer/lobby/tournament_panel.h"

#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "presentation/general_fx.h"
#include "presentation/scene_loading.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/money_text.h"

namespace bs {
namespace {

GeneralFX* fx() { return GeneralFX::instance; }
CoreSocket* socket() { return CoreSocket::instance; }

constexpr const char* kNoInternet = "You're Not connected to Internet";
constexpr const char* kDisconnectedFromServer = "You're disconnected from server, Reconnect?";
constexpr const char* kDisconnected = "You're disconnected, Reconnect?";
constexpr const char* kNotEnoughBalance = "Sorry you do not have enough balance to join this table";
constexpr const char* kSomethingWrong = "sorry something went wrong please try again";

}  // namespace

void HomeSceneTournment::awake() { instance = this; }

void HomeSceneTournment::onDestroy() {
    if (instance == this) instance = nullptr;
}

void HomeSceneTournment::subscribe() {
    ServerResponseHandler::SubscribeResponse("join_tournament", this, &HomeSceneTournment::OnJoinTournament);
}

std::string HomeSceneTournment::stakeText(std::int64_t stake) { return "$" + ToKMB(stake); }

void HomeSceneTournment::InatializeTournment() {
    // The panel stays hidden (and unawoken) until it is first shown; the home screen calls this
    // at its start, so the answers reach the panel from then on.
    instance = this;
    subscribe();
    TourmentMaxArray = kTableStakes;
    if (socket()) socket()->SendPlayerInfo();
    if (!GridParent) return;
    for (int i = 0; i < GridParent->childCount(); ++i) {
        engine::Button* button = GridParent->child(i)->get<engine::Button>();
        if (!button) button = GridParent->child(i)->getInChildren<engine::Button>();
        if (!button) continue;
        button->removeAllListeners();
        button->addListener(this, [this, i] { OnTourmentBtnClick(i); });
    }
}

void HomeSceneTournment::Display() {
    if (Balance) Balance->text = ToKMBT(LocalPlayer::balance());
    JoinRoomClicked = false;
    isActive = true;
    TourmentMaxArray = kTableStakes;
    showTableLooks();
    gameObject()->setActive(true);
    // Listeners go at every scene change; the panel may be shown on a later home screen.
    subscribe();
    if (socket()) socket()->SendPlayerInfo();
}

void HomeSceneTournment::showTableLooks() {
    const std::int64_t balance = LocalPlayer::balance();
    for (int i = 0; i < kTableCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool locked = balance < TourmentMaxArray[at];
        engine::GameObject* card = GridParent && i < GridParent->childCount() ? GridParent->child(i) : nullptr;
        engine::Image* image = card ? card->get<engine::Image>() : nullptr;
        (locked ? LockTournament[at] : UnlockTournament[at]).applyTo(image);
        if (engine::GameObject* lock = card ? card->findDeep("Lock") : nullptr) lock->setActive(locked);
        if (engine::Text* label = stateLabels[at]) label->text = locked ? "LOCKED" : "OPEN";
    }
}

void HomeSceneTournment::Hide() {
    const bool wasOpen = isActive;
    isActive = false;
    // Hiding an already closed panel (another mode's button) makes no sound.
    if (wasOpen && fx()) fx()->PlayClip("close_button_sound");
    gameObject()->setActive(false);
}

void HomeSceneTournment::OnTourmentBtnClick(int tableno) {
    if (tableno < 0 || tableno >= kTableCount) {
        CrapsGameVar::LogString("tournament: no table " + std::to_string(tableno));
        return;
    }
    // The table is loading: nothing more to ask for.
    if (entering_) return;
    if (!CoreSocket::CheckNetwork()) {
        JoinRoomClicked = false;
        if (fx()) fx()->ShowToast(kNoInternet, 2, ToastPanel);
        return;
    }
    if (!CoreSocket::Open()) {
        if (fx()) fx()->ShowDialog(kDisconnectedFromServer, this, [this] {
            if (SendHomePlayerInfo)
                SendHomePlayerInfo();
            else if (socket())
                socket()->SendPlayerInfo();
        });
        return;
    }
    if (JoinRoomClicked) {
        // A second tap while the first join waits: the guard is cleared, so the next tap asks anew.
        JoinRoomClicked = false;
        if (fx()) fx()->ShowDialog(kDisconnected);
        return;
    }
    JoinRoomClicked = true;
    const auto at = static_cast<std::size_t>(tableno);
    if (LocalPlayer::balance() < TourmentMaxArray[at]) {
        JoinRoomClicked = false;
        if (fx()) fx()->ShowToast(kNotEnoughBalance, 1, ToastPanel);
        return;
    }
    CrapsGameVar::joinedUpperLimit = TourmentMaxArray[at];
    CrapsGameVar::joinedRoomIndex = tableno;
    JoinNo = tableno;
    CrapsGameVar::PlayerBalance = LocalPlayer::balance();
    showLoading(true);
    watchdog_.stop();
    watchdog_ = startTask(joinWatchdog());
    ZoRequest::JoinTournament join;
    join.tournament_name = TournamentName + std::to_string(tableno + 1);
    CoreSocket::Send(join);
}

engine::Task HomeSceneTournment::joinWatchdog() {
    co_await engine::WaitSeconds{kJoinWatchdogSeconds};
    if (!loadingShowing()) co_return;
    if (fx()) fx()->ShowToast(kSomethingWrong, 2, ToastPanel);
    JoinRoomClicked = false;
    showLoading(false);
    // The balance kept for a visit that is not starting must not be written back later.
    CrapsGameVar::PlayerBalance = 0;
}

void HomeSceneTournment::OnJoinTournament(const std::string& raw) {
    const auto answer = readResponse<ZoResponse::SuccessMsgResponse>(raw);
    JoinRoomClicked = false;
    if (!answer.success) {
        watchdog_.stop();
        showLoading(false);
        CrapsGameVar::PlayerBalance = 0;
        if (fx()) fx()->ShowToast(answer.msg, 2, ToastPanel);
        if (CoreSocket::Open() && fx()) fx()->ShowDialog(answer.msg);
        return;
    }
    // A seat already taken by an earlier answer (the player tapped again meanwhile): on the way.
    if (entering_) return;
    if (!watchdog_.running()) {
        // A seat given after the player was told the join failed (or never asked for here): the
        // player is not taken to a table they gave up on, and the seat is given back.
        CoreSocket::Send(ZoRequest::DynamicRequest{"leave_room_terminate"});
        return;
    }
    watchdog_.stop();
    entering_ = true;
    CrapsGameVar::isBackfromTournment = true;
    RewardData& flags = GameRewards::RewardsTaskVariable;
    if (JoinNo == 0) flags.Tab1 = true;
    if (JoinNo == 1) flags.Tab2 = true;
    if (JoinNo == 2) flags.Tab3 = true;
    GameRewards::SaveRewardData();
    if (fx()) fx()->StopClip("bgmusic");
    startTask(enterTable());
}

engine::Task HomeSceneTournment::enterTable() {
    co_await engine::WaitSeconds{0.01};
    co_await LoadRealtime(kMultiplayerTableScene);
}

void HomeSceneTournment::showLoading(bool shown) {
    if (LoadingScreen) LoadingScreen->setActive(shown);
}

bool HomeSceneTournment::loadingShowing() const { return LoadingScreen && LoadingScreen->activeInHierarchy(); }

}  // namespace bs

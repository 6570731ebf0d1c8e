// The multiplayer table's scene manager.
#include "multiplayer/table/multiplayer_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/datetime.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "multiplayer/table/scene_background_handler.h"
#include "multiplayer/table/scene_network_handler.h"
#include "table/roll/text_to_speech.h"
#include "presentation/general_fx.h"
#include "presentation/ui_kit.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "table/reward_pops.h"
#include "table/seat_block.h"
#include "table/seat_table.h"

namespace bs {
namespace {

// Runs one visit to the online table, from scene setup to the return to the home scene. awake
// publishes the instance that dialog callbacks look up later, and start resets the visit's state
// and subscribes to the server's "game_over" and "timestamp" messages. Each way out shown here
// calls handBackChips before leaveToHome; the handedBack_ latch lets those paths overlap without
// crediting twice. Friend invitations and removals pass through isAdmin before anything is sent.
void click() {
    if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip("buttonclick");
}

}  // namespace

void Craps_MultiplayerScene3DManager::awake() {
    instance = this;
    currentView = CameraViews::undefined;
    engine::Engine& engine = engine::Engine::current();
    engine.targetFrameRate = 40;
    // 52 degrees for 4:3-like screens, 45 for the others; a square screen keeps the camera.
    float fov = 0;
    bool wideStack = false;
    // On a false return the camera's field of view is left alone, so the initial fov of 0 is never
    // applied.
    if (tableFieldOfView(engine.screenSize, fov, wideStack)) {
        if (engine::GameObject* cam = camera())
            if (auto* c = cam->get<engine::Camera>()) c->fieldOfView = fov;
        if (wideStack)
            if (Craps_SceneVar3D* seats = Craps_SceneVar3D::instance)
                if (CrapsSeatBlock3D* seat = seats->GetPlayerBlock(0)) seat->winStackIPad = true;
    }
}

void Craps_MultiplayerScene3DManager::start() {
    SlowTimeCount = 0;
    // Room details set before start runs are lost here, so the private room has to be filled in
    // afterwards.
    isPrivateRoom = false;
    PrivateRoomName.clear();
    showrewardafter = 0;
    InvitedFriendList.clear();
    completedTaskList.clear();
    ShownTaskList.clear();
    refreshFriendList();
    CrapsGameVar::RounsinRowcount = 0;
    if (CrapsGameVar::isBackFromMultiplayer) ++GameRewards::playerStats.MpPlayedNo;
    if (CrapsGameVar::isBackfromTournment) ++GameRewards::playerStats.TourPlayNo;
    ServerResponseHandler::SubscribeResponse("game_over", this, &Craps_MultiplayerScene3DManager::OnGameOver);
    ServerResponseHandler::SubscribeResponse("timestamp", this, &Craps_MultiplayerScene3DManager::OnTimeStamp);
    startCameraSwitch(CameraViews::AnimationView);
}

void Craps_MultiplayerScene3DManager::onDestroy() {
    // The comparison keeps a newer manager's pointer intact if that one woke before this one was
    // destroyed.
    if (instance == this) instance = nullptr;
}

void Craps_MultiplayerScene3DManager::toast(const std::string& text, float seconds) const {
    Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance;
    if (GeneralFX* fx = GeneralFX::instance) fx->ShowToast(text, seconds, h ? h->toastpanel.get() : nullptr);
}

// ---- money out ----

std::int64_t Craps_MultiplayerScene3DManager::handBackChips(bool withBets) {
    if (handedBack_) return 0;
    // The latch closes before any money moves, so a repeated or nested call returns 0 and credits
    // nothing.
    handedBack_ = true;
    Craps_SceneNetworkHandler3D* n = Craps_SceneNetworkHandler3D::instance;
    std::int64_t bets = 0;
    if (n) {
        // Until the table info has arrived the seat's figures are not used: the profile is left
        // uncredited and bets stays 0, but the player still stands up.
        if (n->tableinfoRecieved) {
            bets = withBets ? n->seatBets() : 0;
            // The amounts are read while the player is still seated, before standUp below. A seat
            // with 500 in money, 40 in bets and 10 in bonuses passes 550 with withBets, or 510
            // without.
            LocalPlayer::balance(n->seatMoney() + bets + n->bonuses());
        }
        creditedBack_ = bets;
        n->standUp();
    } else {
        LocalPlayer::seatedBalance = nullptr;
    }
    LocalPlayer::SaveLocalPlayer();
    return bets;
}

// Moves no money itself, so callers run handBackChips first. The leave message goes out before the
// scene change begins.
void Craps_MultiplayerScene3DManager::leaveToHome(bool background) {
    CoreSocket::Send(ZoRequest::DynamicRequest{"leave_room_terminate"});
    engine::SceneManager& scenes = engine::Engine::current().scenes;
    if (background) scenes.loadSceneAsync(kHomeScene);
    else scenes.loadScene(kHomeScene);
}

void Craps_MultiplayerScene3DManager::ForceExitGame() {
    if (Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance) {
        // Both flags are needed. After a "game_over" the chips are already handed back but
        // leaving_ may still be false, and the dialog's button must still get through to load the
        // home scene.
        if (h->leaving_ && handedBack_) return;  // the exit dialog's road is already on its way out
        h->leaving_ = true;
    }
    handBackChips(true);
    if (Craps_SceneBackgroundHandler3D::UpdateUserSeesion) Craps_SceneBackgroundHandler3D::UpdateUserSeesion();
    if (TextToSpeech* voice = TextToSpeech::instance) voice->StopAudio();
    CrapsGameVar::Marker = 0;
    CrapsGameVar::ComeOut = true;
    leaveToHome(false);
}

void Craps_MultiplayerScene3DManager::OnGameOver(const std::string&) {
    if (gameOverShown_) return;
    gameOverShown_ = true;
    const Craps_SceneNetworkHandler3D* n = Craps_SceneNetworkHandler3D::instance;
    // Read before the hand-back below, so the dialog quotes the bets as they stood when the room
    // closed; a negative sum shows as 0.
    const std::int64_t bets = n ? std::max<std::int64_t>(n->seatBets(), 0) : 0;
    if (GeneralFX* fx = GeneralFX::instance)
        fx->ShowNonDestroyDialog("Room closed,your bet of $" + std::to_string(bets) + " will be credited back to you.", [] {
            // The instance is looked up on the press rather than captured, because the dialog may
            // outlive this manager; onDestroy clears the pointer.
            if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) m->ForceExitGame();
        });
    // The room is gone: whatever the player does with the dialog, the chips are theirs now.
    handBackChips(true);
}

void Craps_MultiplayerScene3DManager::OnTimeStamp(const std::string& raw) {
    const auto stamp = readResponse<ZoResponse::TimeStamp>(raw);
    // An empty stamp leaves the count of late ones as it was, neither adding to it nor resetting
    // it.
    if (stamp.timestamp.empty()) return;
    const std::optional<engine::DateTime> sent = engine::DateTime::parse(stamp.timestamp);
    if (!sent) throw BadServerMessage("unreadable timestamp");
    // Seconds from the stamp to the local clock. A stamp ahead of the local clock gives a negative
    // value and counts as on time.
    const double late = sent->secondsUntil(engine::DateTime::now());
    if (late < 3) {
        // Only consecutive late stamps add up: two late, one on time, then two late leaves the
        // count at 2 and shows nothing.
        SlowTimeCount = 0;
        return;
    }
    ++SlowTimeCount;
    if (SlowTimeCount < 3) return;
    GeneralFX* fx = GeneralFX::instance;
    if (fx) fx->ShowNonDestroyDialog(kSlowConnection, [] {});
    // Late stamps three and four show the slow warning alone; the fifth shows it and then the exit
    // dialog. The count restarts at 0, so a player who stays needs three more late stamps for the
    // next warning.
    if (SlowTimeCount >= 5) {
        if (fx)
            fx->ShowNonDestroyDialog(kTooSlow, [] {
                Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance;
                if (!m) return;
                // This road hands the chips back like every other way out.
                m->handBackChips(true);
                m->leaveToHome(true);
            });
        SlowTimeCount = 0;
    }
}

// ---- private rooms and friends ----

void Craps_MultiplayerScene3DManager::SetPrivateRoom(bool isPrivate) {
    if (engine::GameObject* objects = PrivateRoomObjects.get()) objects->setActive(isPrivate);
    if (isPrivate) {
        CrapsGameVar::isBackefromPrivateRoom = true;
        if (engine::Text* code = PrivateRoomCodetext.get()) code->text = "ROOM CODE : " + PrivateRoomName;
    }
}

bool Craps_MultiplayerScene3DManager::isAdmin() const {
    // The empty check stops two missing tokens from matching each other and making everyone admin.
    return isPrivateRoom && !PrivateRoomAdminToken.empty() && PrivateRoomAdminToken == CoreSocket::PlayerToken();
}

void Craps_MultiplayerScene3DManager::refreshFriendList() {
    if (fetchFriends) fetchFriends();
    // The answer to the fetch comes later, so an open list is rebuilt after two seconds through
    // the "invite" path; a closed one stays closed. The manager is passed as a parameter because
    // the coroutine frame keeps its own copy, whereas a capture would die with the temporary
    // lambda.
    startTask([](Craps_MultiplayerScene3DManager* self) -> engine::Task {
        co_await engine::WaitSeconds{2};
        if (self->FriendListPanel && self->FriendListPanel->activeInHierarchy()) self->OnButtonClick("invite");
    }(this));
}

void Craps_MultiplayerScene3DManager::OnButtonClick(const std::string& name) {
    click();
    if (name == "refresh") {
        refreshFriendList();
        toast("Refreshing freind list.....", 2.2f);
        return;
    }
    if (name != "invite" || !isPrivateRoom || !LocalPlayer::isLoggedIn()) return;
    if (!isAdmin()) {
        toast("Only Admin can invite players to the room!", 2);
        return;
    }
    const auto friends = friendsPlaying ? friendsPlaying() : std::vector<std::pair<std::string, std::string>>{};
    if (friends.empty()) {
        toast("You dont have any friends playing now! Kindly try again later.", 2);
        return;
    }
    engine::GameObject* panel = FriendListPanel.get();
    engine::GameObject* container = InviteContainer.get();
    if (!panel || !container) return;
    panel->setActive(true);
    // The rows of the previous opening go first, or each refresh would stack a second list over
    // the old one.
    for (const auto& child : container->children()) engine::destroy(child.get());
    float y = 0;
    for (const auto& [id, friendName] : friends) {
        const bool invited = std::find(InvitedFriendList.begin(), InvitedFriendList.end(), id) != InvitedFriendList.end();
        engine::GameObject* row = engine::GameObject::create("friend_" + id, container);
        ui::place(row, {0, y}, {700, 90});
        ui::makeText(row, "Name", friendName, {-120, 0}, {420, 80}, 34);
        engine::Button* b = ui::makeButton(row, "invitefriend", invited ? "IN ROOM" : "INVITE", {230, 0}, {200, 76},
                                           invited ? ui::kBarBackColour : ui::kButtonColour);
        const std::string friendId = id;
        // The listener keeps the invited state from when the row was built, matching its label.
        // Sending an invitation changes neither, so the row stays on INVITE until the list is
        // rebuilt.
        b->addListener(this, [this, friendId, invited] {
            if (invited) {
                toast("player is already in room!", 2);
                return;
            }
            ZoRequest::InviteFriend invite;
            invite.friend_id = friendId;
            CoreSocket::Send(invite);
            toast("Invitation sent!", 2);
        });
        // Rows are 90 high, so a step of 100 leaves a gap of 10: y runs 0, -100, -200.
        y -= 100;
    }
}

void Craps_MultiplayerScene3DManager::KickPlayerFromRoom(const std::string& token) {
    if (!isAdmin()) {
        toast("Only Admin can remove players from the room!", 2);
        return;
    }
    ZoRequest::KickFriend kick;
    kick.friend_token = token;
    CoreSocket::Send(kick);
    // Shown as soon as the request is sent, without waiting for the server's answer.
    toast("Player removed!", 2);
}

// ---- camera and buttons ----

engine::GameObject* Craps_MultiplayerScene3DManager::camera() const {
    if (cameraObject) return cameraObject.get();
    engine::Camera* main = engine::Camera::main();
    return main ? main->gameObject() : nullptr;
}

// Starts the switch as a task of its own and returns at once, for callers that are not coroutines
// and cannot await it.
void Craps_MultiplayerScene3DManager::startCameraSwitch(CameraViews view) { startTask(SwitchCamersView(view)); }

CameraViewPlaces Craps_MultiplayerScene3DManager::viewPlaces() const {
    return {BetViewPos, BetViewAngles, AnimationViewPos, AnimationViewAngles, diceViewPos, diceViewAngles};
}

engine::Task Craps_MultiplayerScene3DManager::SwitchCamersView(CameraViews view) {
    co_await switchCameraView(currentView, view, viewPlaces(), camera(), {BackBtn.get(), PayOutBtn.get()});
}

engine::Task Craps_MultiplayerScene3DManager::MoveCameraTo(CameraViews view, engine::Vec3 pos, engine::Vec3 rot,
                                                          float speed) {
    co_await moveCameraTo(engine::Ref<engine::GameObject>(camera()), currentView, view, pos, rot, speed);
}

void Craps_MultiplayerScene3DManager::OnDoneBtnClick() {
    click();
    if (!canDone) return;
    // An undefined result means the current view has no counterpart to switch to, so the camera
    // stays.
    if (const CameraViews other = doneButtonView(currentView); other != CameraViews::undefined) startCameraSwitch(other);
}

void Craps_MultiplayerScene3DManager::OnRulesBtnClick() {
    const Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance;
    // The handler can hold the page back through openrules; without a handler the page is free to
    // toggle.
    if (h && !h->openrules) return;
    click();
    // RULES, PAYOUTS and the page's own CLOSE button all land here, so one toggle both opens and
    // closes it.
    if (engine::GameObject* page = RulesPage.get()) page->setActive(!page->activeSelf());
}

engine::Task Craps_MultiplayerScene3DManager::CheckForCompletedRewards() {
    table::popCompletedReward(completedTaskList, ShownTaskList, showrewardafter, RewardToastParent.get(),
                              CheckforRewardStatus);
    // Nothing here waits; co_return is what makes the function a coroutine, so it can return a
    // Task.
    co_return;
}

}  // namespace bs

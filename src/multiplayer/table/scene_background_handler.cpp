// The multiplayer table scene around the rounds: loading, clock, dice, strip, exit, watchdogs.
#include "multiplayer/table/scene_background_handler.h"


#include "engine/engine.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "multiplayer/table/multiplayer_manager.h"
#include "multiplayer/table/other_player_profile.h"
#include "multiplayer/table/scene_network_handler.h"
#include "table/roll/dice_presentation.h"
#include "table/roll/history_panel.h"
#include "table/roll/last_rolls_strip.h"
#include "table/roll/text_to_speech.h"
#include "presentation/general_fx.h"
#include "presentation/loading_screens.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "table/craps_table.h"

namespace bs {
namespace {

constexpr engine::Color kRed{0.95f, 0.2f, 0.2f, 1};
constexpr engine::Color kYellow{1.0f, 0.85f, 0.2f, 1};

void playClip(const char* clip) {
    if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip(clip);
}

}  // namespace

// Links this object to the table and the dice presenter. Both must exist by now: the connection to
// onTableLoaded is what sets IsTableLoaded, and closeLoading waits for that before it closes the
// loading screen.
void Craps_SceneBackgroundHandler3D::awake() {
    instance = this;
    if (Craps_SceneTable3D* table = Craps_SceneTable3D::instance) {
        table->onTableLoaded.connect(this, [this] { IsTableLoaded = true; });
        // The flag is passed by reference and only ever raised here, so a yes from another
        // listener is kept.
        table->isExitPanelOpen.connect(this, [this](bool& open) { open = open || ExitpanelOpen; });
    }
    if (DiceRollPresenter* p = presenter.get()) {
        p->mode = TableMode::Multiplayer;
        // This hook and the next look the manager up at each call instead of holding a pointer, so
        // they do nothing when no manager exists.
        p->hooks.startCameraSwitch = [](CameraViews view) {
            if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) m->startCameraSwitch(view);
        };
        p->hooks.setCanDone = [](bool can) {
            if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) m->canDone = can;
        };
        p->hooks.updateLastRolls = [this](int a, int b) { updateLastRolls(a, b); };
        p->hooks.setStripSprites = [this](const std::array<std::string, 6>& sprites) { Dice2DSprite = sprites; };
        p->hooks.loadingScreenShowing = [this] { return loadingScreenShowing(); };
        p->hooks.onLevelUpBonus = [](std::int64_t bonus, std::int64_t) {
            if (Craps_SceneNetworkHandler3D* n = Craps_SceneNetworkHandler3D::instance) n->addBonus(bonus);
        };
    }
}

void Craps_SceneBackgroundHandler3D::start() {
    if (HistoryPanel* history = HistoryPanel::Instance) history->resetHistoryPanel();
    if (engine::Text* limit = TableMaxBetLimit.get()) limit->text = "TABLE LIMIT :$" + ToKMB(CrapsGameVar::joinedUpperLimit);
    // Counts the game as played on entering the table, whether or not a round is finished.
    LocalPlayer::GamePlayedOnlineNo(LocalPlayer::GamePlayedOnlineNo() + 1);
    ServerResponseHandler::SubscribeResponse("CLOCK_UPDATE", this, &Craps_SceneBackgroundHandler3D::OnClockUpdate);
    ServerResponseHandler::SubscribeResponse("DICE_ROLLED", this, &Craps_SceneBackgroundHandler3D::OnDiceRolled);
    // Each slot has an upper and a lower die image. Both start fully transparent, so the strip
    // looks empty until rolls are pushed.
    for (int slot = 0; slot < slotCount(); ++slot)
        for (bool up : {true, false})
            if (engine::Image* image = slotImage(slot, up)) image->color.a = 0;
    hideFaces();
    EnableButtons();
    // Marks the clock's first tick, by which a player who arrives too late in a round is
    // recognised; it must be set before the clock task starts.
    flag = true;
    startTask(clock());
    startTask(connectionWatchdog());
    startTask(networkWatchdog());
}

void Craps_SceneBackgroundHandler3D::onDestroy() {
    // The static reference is cleared only while it still points to this scene's screen, so one
    // set by another scene is left in place.
    if (CoreSocket::tableLoadingScreen && loadingScreen && CoreSocket::tableLoadingScreen.get() == loadingScreen->gameObject())
        CoreSocket::tableLoadingScreen = {};
    if (instance == this) instance = nullptr;
}

void Craps_SceneBackgroundHandler3D::update() {
    const engine::Input& input = engine::Engine::current().input;
    if (input.getKeyDown(engine::Key::Space)) clearLastRollHistory();
    if (!input.getKeyDown(engine::Key::Escape)) return;
    // An open profile card is closed first, as its CLOSE button would; the next press asks to leave.
    using Card = Craps_MultiplayerScene3DOtherPlayerprofile;
    if (Card* card = Card::instance; card && card->isActive()) {
        card->OtherPlayerProfileHide();
        return;
    }
    goBack();
}

void Craps_SceneBackgroundHandler3D::toast(const std::string& text, float seconds) const {
    if (GeneralFX* fx = GeneralFX::instance) fx->ShowToast(text, seconds, toastpanel.get());
}

// ---- loading ----

bool Craps_SceneBackgroundHandler3D::loadingScreenShowing() const {
    // A screen that is already closing counts as not showing, so the clock's sounds start during
    // its closing and closeLoading does not close it a second time.
    const LoadingScreenGameScene* screen = loadingScreen.get();
    return screen && screen->gameObject()->activeInHierarchy() && !screen->closing();
}

void Craps_SceneBackgroundHandler3D::SetActiveLoadingScreen(bool active) {
    if (active) {
        // A watchdog from an earlier showing would fire too early for this one, so the time limit
        // always restarts with the latest showing.
        LoadingCheckRoutine.stop();
        LoadingCheckRoutine = startTask(loadWatchdog());
        if (LoadingScreenGameScene* screen = loadingScreen.get()) {
            screen->gameObject()->setActive(true);
            CoreSocket::tableLoadingScreen = screen->gameObject();
        }
        return;
    }
    // The watchdog is not stopped here. If the screen has closed by the time it wakes, it finds
    // nothing showing and does nothing.
    startTask(closeLoading());
}

engine::Task Craps_SceneBackgroundHandler3D::loadWatchdog() {
    co_await engine::WaitSeconds{kLoadWatchdogSeconds};
    if (loadingScreenShowing()) ExitOnloadError();
}

engine::Task Craps_SceneBackgroundHandler3D::closeLoading() {
    co_await engine::WaitWhile([this] { return !IsTableLoaded; });
    // Tested after the wait, because the screen may have been closed or removed meanwhile; the
    // test also guarantees that loadingScreen is not null for the call.
    if (loadingScreenShowing()) loadingScreen->CloseLoading();
}

void Craps_SceneBackgroundHandler3D::ExitOnloadError() {
    // Set before leaving, so the flag is already in place for whatever runs during the exit.
    CrapsGameVar::loaderror = true;
    if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) m->ForceExitGame();
}

// ---- buttons, strip, faces ----

void Craps_SceneBackgroundHandler3D::EnableButtons() {
    for (auto& button : buttonsToSwitch)
        if (button) button->interactable = true;
}

void Craps_SceneBackgroundHandler3D::DisableButtons() {
    for (auto& button : buttonsToSwitch)
        if (button) button->interactable = false;
}

void Craps_SceneBackgroundHandler3D::DiceColorSelect() {
    if (DiceRollPresenter* p = presenter.get()) p->DiceColorSelect();
}

void Craps_SceneBackgroundHandler3D::hideFaces() {
    if (DiceRollPresenter* p = presenter.get()) p->hideFaces();
}

void Craps_SceneBackgroundHandler3D::showRing(bool shown) {
    if (engine::GameObject* timer = Timer.get()) timer->setActive(shown);
}

int Craps_SceneBackgroundHandler3D::slotCount() const { return LastRollsStrip::slotCount(last5Parent.get()); }

engine::Image* Craps_SceneBackgroundHandler3D::slotImage(int slot, bool upper) const {
    return LastRollsStrip::slotImage(last5Parent.get(), slot, upper);
}

void Craps_SceneBackgroundHandler3D::updateLastRolls(int die1, int die2) {
    // The strip position is shared with clearLastRollHistory. The sprites are those delivered
    // through the presenter's setStripSprites hook.
    LastRollsStrip::push(last5Parent.get(), currentHistoryIndex, Dice2DSprite, die1, die2);
}

void Craps_SceneBackgroundHandler3D::clearLastRollHistory() { LastRollsStrip::clear(last5Parent.get(), currentHistoryIndex); }

// ---- the clock ----

engine::Task Craps_SceneBackgroundHandler3D::clock() {
    // Ticks once a second and counts down locally between server messages; OnClockUpdate
    // overwrites the value at any time. The decrement comes first, so a TIME of 10 appears as "9s"
    // on the next tick.
    for (;;) {
        const std::int32_t c = --CLOCK;
        Craps_SceneTable3D* table = Craps_SceneTable3D::instance;
        // Only the first tick after entering can take this branch. Someone who joins with CLOCK at
        // 4 gets 3 here and may not bet; the next tick shows 2 in the normal way.
        if (c <= 3 && flag) {
            toast("Please, wait for the next round", 1);
            if (table) table->setCanBet(false);
        } else if (c == 0) {
            // Runs once per countdown, because the tick after 0 is already negative. It closes
            // betting on this side without waiting for a server message.
            if (engine::Text* t = clockText.get()) t->text.clear();
            if (engine::Image* r = ring.get()) r->fillAmount = 0;
            if (!loadingScreenShowing())
                if (TextToSpeech* voice = TextToSpeech::instance) voice->startTask(voice->TexttoSpeech("No more bets please"));
            toast("No more bets please", 2);
            showRing(false);
            if (table) table->setCanBet(false);
        } else if (c < 0) {
            // Holds the idle clock at -1. The next tick makes it -2 and it is set back again, so
            // it neither drifts down nor repeats the closing announcement.
            CLOCK = -1;
        } else {
            showRing(true);
            const engine::Color colour = c <= 3 ? kRed : kYellow;
            if (engine::Text* t = clockText.get()) {
                t->text = std::to_string(c) + "s";
                t->color = colour;
            }
            // From 5 seconds upward the single tick sounds, from 4 down to 1 the double one. The
            // ring turns red later, at 3.
            if (!loadingScreenShowing()) playClip(c >= 5 ? "timersingle" : "timerdouble");
            if (engine::Image* r = ring.get()) {
                // With 9 of 15 seconds left the ring is filled to 0.6. A total of 0 would divide
                // by zero, so the ring is emptied instead.
                r->fillAmount = CLOCK_TOTAL > 0 ? static_cast<float>(c) / static_cast<float>(CLOCK_TOTAL) : 0.0f;
                r->color = colour;
            }
        }
        co_await engine::WaitSeconds{1};
        // Cleared after the first wait, so from the second tick on a low clock is an ordinary
        // countdown.
        flag = false;
    }
}

void Craps_SceneBackgroundHandler3D::OnClockUpdate(const std::string& raw) {
    const auto update = readResponse<ZoResponse::ClockUpdate>(raw);
    CLOCK = update.TIME;
    CLOCK_TOTAL = update.TOTAL;
    // Too little time is left to reopen betting: a TIME of 1 becomes 0 on the next tick, which
    // closes it. The clock values are still taken over.
    if (update.TIME < 2) return;
    Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance;
    if (m && m->currentView == CameraViews::diceView) {
        // Without a camera the countdown is abandoned. CLOCK goes from 0 to -1 on the next tick,
        // passing by the closing announcement, and betting is not opened by this message.
        if (!m->camera()) {
            CLOCK = 0;
            CLOCK_TOTAL = 15;
            return;
        }
        // A new betting period has begun while the dice are still in view, so the camera returns
        // to the layout before bets are allowed.
        m->startCameraSwitch(CameraViews::BetView);
    }
    if (Craps_SceneTable3D* table = Craps_SceneTable3D::instance) table->setCanBet(true);
}

void Craps_SceneBackgroundHandler3D::OnDiceRolled(const std::string& raw) {
    const auto rolled = readResponse<ZoResponse::DiceRolledMark>(raw);
    const std::int64_t d1 = readIntegerText(rolled.DICE1, "DICE1");
    const std::int64_t d2 = readIntegerText(rolled.DICE2, "DICE2");
    // Checked while the values are still 64 bits wide, so the casts to int below cannot cut an
    // oversized number down to a valid face.
    if (d1 < 1 || d1 > 6 || d2 < 1 || d2 > 6) throw BadServerMessage("dice out of range");
    if (DiceRollPresenter* p = presenter.get())
        Craps_SceneNetworkHandler3D::DiceRollRoutine = p->startPresentation(static_cast<int>(d1), static_cast<int>(d2));
}

// ---- watchdogs ----

engine::Task Craps_SceneBackgroundHandler3D::connectionWatchdog() {
    for (;;) {
        // A lost connection must be seen at two checks ten seconds apart before the player is
        // told, so a short drop that recovers in between goes unnoticed.
        co_await engine::WaitRealSeconds{2.5};
        if (CoreSocket::Open()) continue;
        co_await engine::WaitRealSeconds{10};
        if (CoreSocket::Open()) continue;
        if (GeneralFX* fx = GeneralFX::instance)
            fx->ShowNonDestroyDialog(kConnectionLost, [] {
                if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) m->ForceExitGame();
            });
        // Ends the watchdog after its dialog, so the message appears once per visit to the table.
        co_return;
    }
}

engine::Task Craps_SceneBackgroundHandler3D::networkWatchdog() {
    for (;;) {
        // Works like connectionWatchdog but tests the network itself, with five seconds before
        // each of the two checks.
        co_await engine::WaitSeconds{5};
        if (CoreSocket::CheckNetwork()) continue;
        co_await engine::WaitSeconds{5};
        if (CoreSocket::CheckNetwork()) continue;
        if (GeneralFX* fx = GeneralFX::instance)
            fx->ShowNonDestroyDialog(kNoInternet, [] {
                // The manager is looked up when the dialog is answered. If there is none, the home
                // scene is loaded directly, so the player is not left stuck at the table.
                if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) m->ForceExitGame();
                else engine::Engine::current().scenes.loadScene(Craps_MultiplayerScene3DManager::kHomeScene);
            });
        co_return;
    }
}

// ---- the way out ----

void Craps_SceneBackgroundHandler3D::goBack() {
    // Repeated presses of Escape must not stack dialogs, and once leaving has begun the question
    // is pointless.
    if (ExitpanelOpen || leaving_) return;
    GeneralFX* fx = GeneralFX::instance;
    if (!fx) return;
    // Set only after the check for GeneralFX: without a dialog nothing would ever reset it, and
    // later attempts to leave would be blocked.
    ExitpanelOpen = true;
    openrules = false;
    // The handler is passed as a parameter because a coroutine keeps its parameters in its own
    // frame. Captures would live in the temporary lambda, which is gone before the seven seconds
    // are over.
    startTask([](Craps_SceneBackgroundHandler3D* self) -> engine::Task {
        co_await engine::WaitSeconds{7};
        self->openrules = true;
    }(this));
    fx->ShowDialog(
        kExitQuestion, this, [this] { onExitConfirmed(); },
        [this] {
            // Once the exit is confirmed, a late refusal must not reopen the table's controls.
            if (leaving_) return;
            openrules = true;
            ExitpanelOpen = false;
        });
}

void Craps_SceneBackgroundHandler3D::onExitConfirmed() {
    if (leaving_) return;
    // Set before the chips are handed back, so a second confirmation cannot credit them twice.
    leaving_ = true;
    Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance;
    // The seat's money and the bets on the layout go back to the profile now, once.
    const std::int64_t bets = m ? m->handBackChips(true) : 0;
    // Called after handBackChips, so the hook runs with the returned money already booked.
    if (UpdateUserSeesion) UpdateUserSeesion();
    if (TextToSpeech* voice = TextToSpeech::instance) voice->StopAudio();
    // Marker and ComeOut are global and outlive the scene; they are put back to the come-out state
    // so the next table does not inherit a point.
    CrapsGameVar::Marker = 0;
    CrapsGameVar::ComeOut = true;
    if (bets > 0) {
        if (GeneralFX* fx = GeneralFX::instance)
            fx->ShowNonDestroyDialog("Room closed,your bet of $" + std::to_string(bets) + " will be credited back to you.",
                                     [] {});
        // Bets were returned, so leaving is delayed to give the player time to read the message;
        // with no bets the wait is skipped.
        startTask(leaveAfter(kCreditBackSeconds));
    } else {
        startTask(leaveAfter(0));
    }
}

engine::Task Craps_SceneBackgroundHandler3D::leaveAfter(double seconds) {
    if (seconds > 0) co_await engine::WaitSeconds{seconds};
    // Sent before the scene change, while the table scene that runs this task still exists.
    CoreSocket::Send(ZoRequest::DynamicRequest{"leave_room_terminate"});
    engine::Engine::current().scenes.loadScene(Craps_MultiplayerScene3DManager::kHomeScene);
}

}  // namespace bs

// The offline table scene around the rounds.
#include "offline/offline_background_handler.h"

#include <algorithm>
#include <cctype>

#include "engine/engine.h"
#include "offline/offline_controller.h"
#include "offline/offline_manager.h"
#include "presentation/general_fx.h"
#include "presentation/loading_screens.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "table/craps_table.h"
#include "table/roll/dice_presentation.h"
#include "table/roll/history_panel.h"
#include "table/roll/last_rolls_strip.h"
#include "table/roll/text_to_speech.h"
#include "table/seat_block.h"
#include "table/seat_table.h"

namespace bs {
namespace {

// The cast to unsigned char keeps std::toupper defined for bytes above 127, which a plain char may
// hold as negative values. The text comes in by value, so the caller's string is unchanged.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

// Publishes this handler, then ties the table and the roll presenter to it. A missing table or
// presenter is skipped and its hooks stay unset.
void Craps_Offline3DBackgroundHandler::awake() {
    instance = this;
    // The table tells when its model is up and leaves its labels to this scene; the hooks are
    // in place before the model loads on the table's first frame.
    if (Craps_Offline3DTable* table = Craps_Offline3DTable::instance) {
        // CloseLoading polls this flag, so the loading screen stays up until the table reports its
        // model.
        table->onTableLoaded.connect(this, [this] { IsTableLoaded = true; });
        table->profitPop.connect(this, [this](const std::string& line, const std::string& text, int seat, bool win) {
            showProfitPop(line, text, seat, win);
        });
        // The listeners answer through one shared bool. Or-ing keeps a true that another listener
        // has already given, where a plain assignment could wipe it out.
        table->isExitPanelOpen.connect(this, [this](bool& open) { open = open || ExitpanelOpen; });
    }
    if (DiceRollPresenter* p = presenter.get()) {
        // The manager is looked up at each call instead of being captured, so the hook holds no
        // pointer to it and does nothing while there is none.
        p->hooks.startCameraSwitch = [](CameraViews view) {
            if (Craps_Offline3DManager* m = Craps_Offline3DManager::instance) m->startCameraSwitch(view);
        };
        p->hooks.setCanDone = [](bool can) {
            if (Craps_Offline3DManager* m = Craps_Offline3DManager::instance) m->canDone = can;
        };
        p->hooks.updateLastRolls = [this](int a, int b) { updateLastRolls(a, b); };
        // Later rolls are pushed to the strip with this set, because updateLastRolls passes on
        // whatever Dice2DSprite holds at that moment.
        p->hooks.setStripSprites = [this](const std::array<std::string, 6>& sprites) { Dice2DSprite = sprites; };
        p->hooks.onLevelUpBonus = [](std::int64_t bonus, std::int64_t) {
            if (Craps_Offline3DController* c = Craps_Offline3DController::instance) c->countLevelUpBonus(bonus);
        };
    }
}

void Craps_Offline3DBackgroundHandler::start() {
    if (HistoryPanel* history = HistoryPanel::Instance) history->resetHistoryPanel();
    if (engine::Text* limit = TableMaxBetLimit.get()) limit->text = "TABLE LIMIT :$" + ToKMB(CrapsGameVar::joinedUpperLimit);
    // The call without an argument reads the count and the one with an argument stores it. A visit
    // counts as soon as the scene starts, even if no dice are rolled.
    LocalPlayer::GamePlayedOfflineNo(LocalPlayer::GamePlayedOfflineNo() + 1);
    if (DiceRollPresenter* p = presenter.get()) p->hideFaces();
    // The strip starts out empty: both pictures of a slot are made transparent through their
    // alpha, while their objects stay active.
    for (int slot = 0; slot < slotCount(); ++slot)
        for (bool up : {true, false})
            if (engine::Image* image = slotImage(slot, up)) image->color.a = 0;
    EnableButtons();
}

void Craps_Offline3DBackgroundHandler::onDestroy() {
    // A newer handler may already have taken over the pointer, and the end of an old one must not
    // clear it.
    if (instance == this) instance = nullptr;
}

void Craps_Offline3DBackgroundHandler::update() {
    const engine::Input& input = engine::Engine::current().input;
    if (input.getKeyDown(engine::Key::Space)) clearLastRollHistory();
    // Pressing Escape again while the question is open does no harm, since goBack returns at once
    // when ExitpanelOpen is set.
    if (input.getKeyDown(engine::Key::Escape)) goBack();
}

void Craps_Offline3DBackgroundHandler::EnableButtons() {
    for (auto& button : buttonsToSwitch)
        if (button) button->interactable = true;
}

// DICE_ROLLED calls this when the dice are thrown, and ROUND_STARTED undoes it through
// EnableButtons. Empty references in the list are skipped.
void Craps_Offline3DBackgroundHandler::DisableButtons() {
    for (auto& button : buttonsToSwitch)
        if (button) button->interactable = false;
}

// Showing takes effect at once, but hiding only starts a task that waits for the table, so a call
// with false can return with the screen still visible.
void Craps_Offline3DBackgroundHandler::SetActiveLoadingScreen(bool active) {
    if (active) {
        if (LoadingScreenGameScene* screen = loadingScreen.get()) screen->gameObject()->setActive(true);
        return;
    }
    startTask(CloseLoading());
}

engine::Task Craps_Offline3DBackgroundHandler::CloseLoading() {
    co_await engine::WaitWhile([this] { return !IsTableLoaded; });
    // The screen is fetched after the wait because it may have gone in the meantime. One that is
    // already inactive is left alone, which matters because CloseLoading can be started from more
    // than one place.
    LoadingScreenGameScene* screen = loadingScreen.get();
    if (screen && screen->gameObject()->activeInHierarchy()) screen->CloseLoading();
}

int Craps_Offline3DBackgroundHandler::slotCount() const { return LastRollsStrip::slotCount(last5Parent.get()); }

engine::Image* Craps_Offline3DBackgroundHandler::slotImage(int slot, bool upper) const {
    return LastRollsStrip::slotImage(last5Parent.get(), slot, upper);
}

void Craps_Offline3DBackgroundHandler::updateLastRolls(int die1Value, int die2Value) {
    LastRollsStrip::push(last5Parent.get(), currentHistoryIndex, Dice2DSprite, die1Value, die2Value);
}

void Craps_Offline3DBackgroundHandler::clearLastRollHistory() { LastRollsStrip::clear(last5Parent.get(), currentHistoryIndex); }

void Craps_Offline3DBackgroundHandler::showProfitPop(const std::string& line, const std::string& txtInfo, int index,
                                                     bool /*win*/) {
    // The comparison ignores case: "push" gives the label "PUSH", while "25" gives "$25". The win
    // flag plays no part in the label.
    const std::string label = upper(txtInfo) == "PUSH" ? std::string("PUSH") : "$" + txtInfo;
    CrapsGameVar::LogString("win box called for line :" + line);
    if (Craps_Offline3DTable* table = Craps_Offline3DTable::instance) table->ShowWinFactorAtLine(line, label, index);
}

void Craps_Offline3DBackgroundHandler::DiceColorSelect() {
    if (DiceRollPresenter* p = presenter.get()) p->DiceColorSelect();
}

void Craps_Offline3DBackgroundHandler::goBack() {
    if (ExitpanelOpen) return;
    GeneralFX* fx = GeneralFX::instance;
    // This test must come before the flag is set. Otherwise ExitpanelOpen would stay true with no
    // dialog to reset it, and every later attempt to leave would return at the top.
    if (!fx) return;
    ExitpanelOpen = true;
    // Tied to this handler: an answer after the table has gone calls nothing.
    fx->ShowDialog(
        kExitQuestion, this, [this] { onExitConfirmed(); },
        [this] {
            // Once the exit is confirmed leaving_ is true and the flag stays set, so the question
            // cannot be opened again while the scene is closing.
            if (!leaving_) ExitpanelOpen = false;
        });
}

// The chips the seat holds become the profile's balance; those still on the layout are
// returned by the caller. A roll in progress is settled first (see freezeForExit).
void Craps_Offline3DBackgroundHandler::leaveTable(std::int64_t& balanceOut, std::int64_t& onTableOut) {
    leaving_ = true;
    ExitMoney money;
    if (Craps_Offline3DController* controller = Craps_Offline3DController::instance) {
        money = controller->freezeForExit();
    } else if (Craps_Offline3DSceneVar* seats = Craps_Offline3DSceneVar::instance) {
        // Without a controller the amounts come straight from the record of seat 0: money is what
        // the player holds and totalBets is what lies on the layout.
        if (const CrapsPlayer3D* record = seats->GetBlockInfo(0)) money = {record->money, record->totalBets};
    }
    balanceOut = money.offTable;
    onTableOut = money.onTable;
    // An unset std::function throws when called, so it is tested first.
    if (UpdateUserSeesion) UpdateUserSeesion();
    if (TextToSpeech* voice = TextToSpeech::instance) voice->StopAudio();
    // These values are shared beyond this scene, so they go back to a come-out with no point
    // before the table is left.
    CrapsGameVar::Marker = 0;
    CrapsGameVar::ComeOut = true;
}

// Stores the result in two steps. With 900 held and 100 on the layout, the profile is first saved
// with 900, then CreditBackChips raises it to 1000 and saves again. With nothing on the layout it
// goes home without a dialog or a wait.
void Craps_Offline3DBackgroundHandler::onExitConfirmed() {
    std::int64_t balance = 0, onTable = 0;
    leaveTable(balance, onTable);
    LocalPlayer::balance(balance);
    LocalPlayer::SaveLocalPlayer();
    if (onTable >= 1)
        startTask(CreditBackChips(kCreditBackSeconds, onTable));
    else
        startTask(CreditBackChips(0, 0));
}

engine::Task Craps_Offline3DBackgroundHandler::CreditBackChips(double t, std::int64_t bet) {
    if (bet > 0) {
        // The dialog's callback may run after the seat has gone. A Ref can be tested for that,
        // where a raw pointer would dangle.
        engine::Ref<CrapsSeatBlock3D> seat(Craps_Offline3DSceneVar::instance ? Craps_Offline3DSceneVar::instance->GetPlayerBlock(0)
                                                                            : nullptr);
        if (GeneralFX* fx = GeneralFX::instance)
            fx->ShowNonDestroyDialog("Room closed,your bet of $" + std::to_string(bet) + " will be credited back to you.",
                                     [seat, bet] {
                                         // Only the seat's own record waits for the dialog's
                                         // callback; the profile is credited below without waiting
                                         // for an answer.
                                         if (seat)
                                             if (CrapsPlayer3D* record = seat->record()) record->money += bet;
                                     });
        LocalPlayer::balance(LocalPlayer::balance() + bet);
        // Saved at once: the credit must not wait for a later save point that a closed game
        // might never reach.
        LocalPlayer::SaveLocalPlayer();
        if (Craps_Offline3DController* controller = Craps_Offline3DController::instance) controller->countCreditBack(bet);
    }
    // Leaves the message on screen for a while before the scene changes. A time of 0 skips the
    // wait.
    if (t > 0) co_await engine::WaitSeconds{t};
    if (DestroyCoreSocket) DestroyCoreSocket();
    engine::Engine::current().scenes.loadScene(kHomeScene);
}

// Leaves without a question, a message or a pause. Both amounts go into the profile in one save,
// so 900 held and 100 on the layout are stored as 1000, and the home scene is requested in the
// same call.
void Craps_Offline3DBackgroundHandler::ForceExitGame() {
    std::int64_t balance = 0, onTable = 0;
    leaveTable(balance, onTable);
    LocalPlayer::balance(balance + onTable);
    if (Craps_Offline3DController* controller = Craps_Offline3DController::instance) controller->countCreditBack(onTable);
    LocalPlayer::SaveLocalPlayer();
    engine::Engine::current().scenes.loadScene(kHomeScene);
}

}  // namespace bs

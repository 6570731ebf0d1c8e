// The offline round driver: the table's start, the rounds, the roll button and the roll sequence.
#include "offline/offline_controller.h"

#include <cctype>
#include <charconv>
#include <exception>

#include "engine/engine.h"
#include "engine/random.h"
#include "offline/offline_background_handler.h"
#include "offline/offline_manager.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "rules/phase.h"
#include "table/craps_table.h"
#include "table/roll/dice_presentation.h"
#include "table/round_recovery.h"
#include "table/scene_dealer.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_speed.h"

namespace bs {
namespace {

// Hands the engine's generator to HouseDice as a plain function, so the house draws from the same
// sequence that keepRandomSeed makes repeatable.
int sharedRange(int min, int max) { return engine::Random::range(min, max); }

// Reads text as an int and gives an empty result unless the whole text is a number. Blanks around
// it and a leading plus are allowed: " +4 " gives 4, while "4a", "4.5" and an empty text give
// nothing.
std::optional<int> wholeNumber(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over here.
    if (begin < end && text[begin] == '+') ++begin;
    int value = 0;
    const auto [stop, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    // The three tests catch a text with nothing left in it, one without digits or too large for an
    // int, and one with characters after the number.
    if (begin == end || ec != std::errc() || stop != text.data() + end) return std::nullopt;
    return value;
}

}  // namespace

void Craps_Offline3DController::awake() {
    instance = this;
    // The house's lists live with the table while the scene does.
    if (Craps_Offline3DTable* t = table.get()) t->FillRigList();
}

void Craps_Offline3DController::start() {
    if (!keepRandomSeed) engine::Random::seedFromClock();
    CrapsGameVar::gamePlayIsOnGoing = true;
    instance = this;
    if (engine::GameObject* panel = TestingPanel.get()) panel->setActive(false);
    DiceNumCheck.clear();
    DiceNumCheck.reserve(30);
    ledger_ = {};
    if (Craps_Offline3DBackgroundHandler* h = handler.get()) h->SetActiveLoadingScreen(true);

    // Every accepted chip and every clear of the table comes through here.
    if (Craps_Offline3DTable* t = table.get()) {
        t->placeLocalBet.connect(this, [this](const std::string& line, std::int32_t amount) { CRAPS_BET(line, amount); });
        t->clearLocalBet.connect(this, [this](const std::string& line) { CRAPS_CLEAR(line); });
        // No bet comes down once the dice of a roll are chosen.
        t->clearsClosed.connect(this, [this](bool& closed) { closed = closed || rollRunning() || frozen_; });
    }

    OnTableInfo(LocalPlayer::name(), LocalPlayer::serverID(), LocalPlayer::balance(), LocalPlayer::level(),
                LocalPlayer::facebookID(), LocalPlayer::AvatarIndex());
    sitDown();
    ROUND_STARTED(true, 0);
    IsComeout = true;
    Marker = 0;
}

void Craps_Offline3DController::onDestroy() {
    lastVisit = ledger_;
    if (!frozen_) LocalPlayer::seatedBalance = nullptr;
    if (instance == this) instance = nullptr;
}

CrapsSeatBlock3D* Craps_Offline3DController::localSeat() const {
    Craps_Offline3DSceneVar* s = seats.get();
    return s ? s->GetPlayerBlock(0) : nullptr;
}

CrapsPlayer3D* Craps_Offline3DController::localRecord() const {
    Craps_Offline3DSceneVar* s = seats.get();
    return s ? s->GetBlockInfo(0) : nullptr;
}

// Stays silent when there is no GeneralFX. Without a handler the toast is still requested, with a
// null panel.
void Craps_Offline3DController::toast(const std::string& message, float seconds) const {
    GeneralFX* fx = GeneralFX::instance;
    if (!fx) return;
    const Craps_Offline3DBackgroundHandler* h = handler.get();
    fx->ShowToast(message, seconds, h ? h->toastpanel.get() : nullptr);
}

// Seats the player at seat 0. The old record is reset and its chips cleared first, then the new
// record goes through the table model, and only after that is the seat's block activated and
// betting opened.
void Craps_Offline3DController::OnTableInfo(const std::string& name, const std::string& id, std::int64_t balance,
                                            std::int64_t level, const std::string& fbid, std::int64_t avtarId) {
    Craps_Offline3DSceneVar* s = seats.get();
    const auto& chips = CrapsGameVar::ChipValue;
    if (s) s->Setvalidchips(chips[0], chips[1], chips[2], chips[3], "");
    Craps_Offline3DBackgroundHandler* h = handler.get();
    if (h) h->DiceColorSelect();

    CrapsSeatBlock3D* seat = localSeat();
    if (CrapsPlayer3D* old = localRecord()) old->Reset();
    if (seat) {
        seat->startTask(seat->ImmediatelyClearChips());
        seat->ResetImAGE();
    }
    CrapsPlayer3D record;
    record.token = id;
    record.name = name;
    record.fbID = fbid;
    record.money = balance;
    record.level = level;
    record.PlayerAvatarId = avtarId;
    record.active = true;
    if (s) s->model().apply(table::SeatTaken{0, record});
    if (seat) seat->activateBlockObject();

    CrapsGameVar::ComeOut = true;
    CrapsGameVar::Marker = 0;
    if (h) h->startTask(h->CloseLoading());
    if (Craps_Offline3DTable* t = table.get()) {
        t->setCanBet(true);
        t->showbetbox = true;
    }
    if (Craps_Offline3DManager* m = manager.get()) m->startCameraSwitch(CameraViews::BetView);
}

void Craps_Offline3DController::ROUND_STARTED(bool comeRoll, int marker) {
    Craps_Offline3DBackgroundHandler* h = handler.get();
    Craps_Offline3DManager* m = manager.get();
    Craps_Offline3DTable* t = table.get();

    // The house opens the round: the table model takes it at once, the scene shows it.
    if (t)
        if (table::TableModel* model = t->model()) model->apply(table::RoundStarted{{comeRoll, marker}});

    if (h && h->presenter) h->presenter->hideFaces();
    if (m) m->startCameraSwitch(CameraViews::BetView);
    if (engine::GameObject* label = NetGain.get()) label->setActive(false);
    if (engine::Text* text = NetGainText.get()) text->text.clear();

    if (t) t->SetTableValidBets(comeRoll, marker);
    CrapsGameVar::ComeOut = comeRoll;
    CrapsGameVar::Marker = marker;

    if (h) h->EnableButtons();
    if (t) {
        t->ResetChipSelection();
        t->showbetbox = true;
    }
    // Above the felt, not over the pass line the player is about to bet on.
    if (GeneralFX* fx = GeneralFX::instance) fx->ShowToast(kRoundStarted, 2, h ? h->toastpaneltop.get() : nullptr);

    ++GameRewards::playerStats.TRoundNo;
    ++GameRewards::RewardsTaskVariable.RoundCount;
    ++CrapsGameVar::RounsinRowcount;
    if (CrapsGameVar::RounsinRowcount >= GameRewards::Rewardprevious.playfrorounds)
        GameRewards::RewardsTaskVariable.RoundRowcount = CrapsGameVar::RounsinRowcount;

    if (m) {
        ++m->showrewardafter;
        m->canDone = true;
        m->startTask(m->CheckForCompletedRewards());
    }
}

void Craps_Offline3DController::SetMarkerAt(int point) {
    // The argument is the total of the dice, not the point. By the rules of craps a 6 on the
    // come-out makes 6 the point, and a later 7 brings back the come-out with no point. The new
    // phase is worked out in full before either field changes, as it depends on both old values.
    const rules::Phase next = rules::phaseAfterRoll({IsComeout, Marker}, point);
    IsComeout = next.isComeOutRoll;
    Marker = next.marker;
}

void Craps_Offline3DController::generatelist() { HouseDice::generatelist(DiceNumCheck, sharedRange); }

// Both texts must be whole numbers from 1 to 6: "3" and "6" give that pair, while "0" or "7" in
// either field gives an empty result. The fallback dice are chosen by chooseDice, not here.
std::optional<DicePair> Craps_Offline3DController::parseTestFaces(const std::string& first, const std::string& second) {
    const std::optional<int> a = wholeNumber(first);
    const std::optional<int> b = wholeNumber(second);
    if (!a || !b || *a < 1 || *a > 6 || *b < 1 || *b > 6) return std::nullopt;
    return DicePair{*a, *b};
}

// Lets the house choose from its counters, its lists and the lines the seat has chips on. In test
// mode the typed faces then replace that choice. The pair of ones stands only when there is no
// table and no test mode.
DicePair Craps_Offline3DController::chooseDice() {
    DicePair dice{1, 1};
    if (Craps_Offline3DTable* t = table.get()) {
        // These are views of the line names, not copies, so the seat's bets must not change before
        // HouseDice has used them. Lines with no chips are left out.
        std::vector<std::string_view> keys;
        if (const CrapsSeatBlock3D* seat = localSeat())
            for (const auto& [line, amount] : seat->betValue())
                if (amount > 0) keys.push_back(line);
        // Whether the puck is on is read from the object shown on the table, not from this
        // controller's Marker.
        const bool puckOn = t->onMarker && t->onMarker->activeInHierarchy();
        dice = HouseDice::chooseDice(t->interim_rounds, t->loseCounter, t->RiggList, DiceNumCheck, keys, puckOn,
                                     sharedRange);
    }
    if (Istesting) {
        const std::string first = Dice1Input ? Dice1Input->text : std::string();
        const std::string second = Dice2Input ? Dice2Input->text : std::string();
        if (const auto typed = parseTestFaces(first, second)) {
            dice = *typed;
        } else {
            // Invalid input still gives a roll, a total of 7, and the toast tells the tester why.
            dice = {5, 2};
            toast(kInvalidTestInput, 4);
        }
    }
    return dice;
}

// In test mode the button only opens the panel, and the roll starts when CallFromtestPanel is
// called. Otherwise it starts directly.
void Craps_Offline3DController::RollDice() {
    if (GeneralFX* fx = GeneralFX::instance) fx->PlayClip("buttonclick");
    if (Istesting) {
        if (engine::GameObject* panel = TestingPanel.get()) panel->setActive(true);
        return;
    }
    CallFromtestPanel();
}

void Craps_Offline3DController::CallFromtestPanel() {
    // A table that is being left takes no more rolls.
    if (frozen_ || rollRunning()) return;
    // The handle is kept because rollRunning() reads it: while it runs, another press starts no
    // second roll and CRAPS_CLEAR refuses to take bets down.
    DiceRoutine = startTask(DiceRollRoutine());
}

void Craps_Offline3DController::CRAPS_BET(const std::string& LINE, std::int32_t AMOUNT) {
    Craps_Offline3DSceneVar* s = seats.get();
    CrapsSeatBlock3D* seat = s ? s->GetPlayerBlock(LocalPlayer::serverID()) : nullptr;
    CrapsPlayer3D* record = seat ? seat->record() : nullptr;
    if (!seat || !record) return;
    // The stake is measured as the change in the record's total, so this must be read before
    // PlaceChip runs. A total going from 50 to 75 adds 25 to the ledger, and a chip that is not
    // taken adds 0.
    const std::int64_t before = record->totalBets;
    seat->startTask(seat->PlaceChip(LINE, AMOUNT));
    // The chip is on the book (and paid for) from the moment PlaceChip takes it.
    ledger_.staked += record->totalBets - before;
}

void Craps_Offline3DController::CRAPS_CLEAR(const std::string& LINE) {
    Craps_Offline3DSceneVar* s = seats.get();
    CrapsSeatBlock3D* seat = s ? s->GetPlayerBlock(LocalPlayer::serverID()) : nullptr;
    if (!seat) return;
    // Taking a bet down once the dice are chosen would let the player keep a bet the roll has
    // already lost, or be paid for one taken back.
    if (rollRunning() || frozen_) {
        toast("Wait for the round to start!", 1);
        return;
    }
    // Read before ClearLine runs, since afterwards the amount on the line would be gone. An empty
    // line adds nothing to the ledger.
    const std::int32_t held = seat->BetValue(LINE);
    seat->startTask(seat->ClearLine(LINE));
    if (held > 0) ledger_.returned += held;
}

engine::Task Craps_Offline3DController::DiceRollRoutine() {
    const DicePair dice = chooseDice();
    rollDice_ = dice;
    SetMarkerAt(dice.total());

    // A step that fails (a sound, a save) ends the round where it stands: the roll counts as it
    // fell, the money stays as settled and the next round opens. A tap hurries the throw and the
    // call-out up to the settlement (which closes the window and plays at the table's speed);
    // another tap hurries the wait after it to the next round.
    std::exception_ptr failure;
    const int roundsBefore = ledger_.rounds;
    try {
        RollHurry::open();
        co_await DICE_ROLLED(dice.dice1, dice.dice2);
        co_await engine::WaitSeconds{1};
        co_await ROUND_RESULT(IsComeout, Marker, dice.dice1, dice.dice2);
        RollHurry::open();
        co_await engine::WaitSeconds{5};
    } catch (...) {
        failure = std::current_exception();
    }
    RollHurry::close();
    if (failure) endFailedRound(failure, ledger_.rounds == roundsBefore);

    try {
        ROUND_STARTED(IsComeout, Marker);
        if (Craps_Offline3DTable* t = table.get()) t->resetTable();
        logAdvert();
    } catch (...) {
        logRoundFailure("table", std::current_exception());
        runRoundStep("opening bets", [this] { reopenBets(); });
    }
    DiceRoutine = {};
    if (Craps_Offline3DTable* t = table.get()) {
        t->interim_rounds = HouseDice::nextInterimRounds(t->interim_rounds, t->win);
        t->loseCounter = HouseDice::nextLoseCounter(t->loseCounter, t->win);
    }
}

void Craps_Offline3DController::endFailedRound(std::exception_ptr failure, bool uncounted) {
    logRoundFailure("table", failure);
    // Each mend on its own: one that fails again leaves the others to run.
    runRoundStep("settling the roll", [this] { settleChosenRoll(); });
    // The roll is settled now, whether here or before the step that failed.
    if (uncounted) ++ledger_.rounds;
    runRoundStep("showing the table", [this] {
        if (Craps_Offline3DSceneVar* s = seats.get()) showSeatsAsModel(*s);
        if (Craps_Offline3DTable* t = table.get()) t->SetTableValidBets(IsComeout, Marker);
    });
    runRoundStep("saving the profile", [] { LocalPlayer::SaveLocalPlayer(); });
}

void Craps_Offline3DController::reopenBets() {
    if (Craps_Offline3DTable* t = table.get()) {
        if (table::TableModel* model = t->model(); model && !model->canBet)
            model->apply(table::RoundStarted{{IsComeout, Marker}});
        t->SetTableValidBets(IsComeout, Marker);
    }
    if (Craps_Offline3DBackgroundHandler* h = handler.get()) h->EnableButtons();
}

// The numbered log lines show how far a request got: 1 alone means no open connection, 2 that no
// ad was allowed, and 3 that the request point was reached. Clearing canShowAd then blocks further
// requests until it is set again.
void Craps_Offline3DController::logAdvert() {
    CrapsGameVar::LogString("Interstitial1");
    if (!socketOpen || !socketOpen()) return;
    CrapsGameVar::LogString("Interstitial2");
    if (!CrapsGameVar::canShowAd) return;
    CrapsGameVar::LogString("Interstitial3");
    if (requestInterstitial) requestInterstitial();
    CrapsGameVar::canShowAd = false;
}

engine::Task Craps_Offline3DController::DICE_ROLLED(int DICE1, int DICE2) {
    if (Craps_Offline3DManager* m = manager.get()) {
        // The camera is in place before the throw, so the sequence waits for it. Without a manager
        // the roll goes on at once.
        co_await m->SwitchCamersView(CameraViews::AnimationView);
    }
    // Bets close as the dice are thrown.
    if (Craps_Offline3DTable* t = table.get())
        if (table::TableModel* m = t->model()) m->apply(table::DiceRolled{DICE1, DICE2});
    Craps_Offline3DBackgroundHandler* h = handler.get();
    if (h) h->DisableButtons();
    if (h && h->presenter) {
        co_await h->presenter->PerformDiceRoll(DICE1, DICE2);
    }
    // Counted after the presentation, so a roll stopped during its animation does not reach this
    // line.
    ++ledger_.rolls;
}

}  // namespace bs

// The multiplayer table's server messages: seats, bets, clears, phases and the settlement.
#include "multiplayer/table/scene_network_handler.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/engine.h"
#include "multiplayer/net/core_socket.h"
#include "multiplayer/net/server_response_handler.h"
#include "multiplayer/net/zo_texts.h"
#include "multiplayer/table/multiplayer_manager.h"
#include "multiplayer/table/scene_background_handler.h"
#include "table/roll/history_panel.h"
#include "table/roll/text_to_speech.h"
#include "table/round_tally.h"
#include "table/round_recovery.h"
#include "table/settlement_presenter.h"
#include "presentation/general_fx.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "table/craps_table.h"
#include "table/scene_dealer.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/win_banner.h"

namespace bs {
namespace {

bool isBotName(const std::string& name) {
    std::string lower = name;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold in a UTF-8 name.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("bot") != std::string::npos || lower.find("b@t") != std::string::npos;
}

// Builds a fresh, active record for a SeatTaken event. The isbot flag is not set here; the callers
// set it from the name.
CrapsPlayer3D recordOf(const ServerPlayer& p) {
    CrapsPlayer3D r;
    r.token = p.token;
    r.name = p.name;
    r.level = p.level;
    r.money = p.balance;
    r.fbID = p.fb_id;
    r.PlayerAvatarId = p.avatar_id;
    r.active = true;
    return r;
}

// Both values arrive as text. The names passed along are the message's field names, and the marker
// is narrowed to int for the model's phase.
rules::Phase phaseOf(const std::string& comeRoll, const std::string& marker) {
    const bool come = readBooleanText(comeRoll, "COMEROLL");
    const std::int64_t point = readIntegerText(marker, "MARKER");
    return rules::Phase{come, static_cast<int>(point)};
}

void speak(const std::string& text) {
    if (TextToSpeech* voice = TextToSpeech::instance) voice->startTask(voice->TexttoSpeech(text));
}

// False when there is no background handler, so callers then behave as if the table were in view.
bool loadingShows() {
    Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance;
    return h && h->loadingScreenShowing();
}

}  // namespace

// A local chip passes through two signals, and placeLocalBet has to come first: CRAPS_BETLocal
// leaves its verdict in localBetAccepted_, and the sendCrapsBet handler reads it to decide whether
// the server hears of the chip.
void Craps_SceneNetworkHandler3D::awake() {
    instance = this;
    if (Craps_SceneTable3D* t = table.get()) {
        t->placeLocalBet.connect(this, [this](const std::string& line, std::int32_t amount) { CRAPS_BETLocal(line, amount); });
        t->sendCrapsBet.connect(this, [this](const std::string& line, std::int32_t amount) {
            // A chip this table's model refused stays off the wire as well.
            if (!localBetAccepted_) return;
            // The verdict is used up here, so one accepted chip allows one message and a second
            // send without a new local bet is dropped.
            localBetAccepted_ = false;
            ZoRequest::CrapsBet bet;
            bet.bet_name = line;
            bet.bet_value = amount;
            CoreSocket::Send(bet);
        });
        // This handler just asks the server. The line comes down on the model when the answer
        // reaches OnCrapsClear, which handles the local seat like the others.
        t->sendCrapsClearBet.connect(this, [](const std::string& line) {
            ZoRequest::CrapsClearBet clear;
            clear.bet_name = line;
            CoreSocket::Send(clear);
        });
    }
}

void Craps_SceneNetworkHandler3D::start() {
    CrapsGameVar::gamePlayIsOnGoing = true;
    tableinfoRecieved = false;
    updatecallcount = 0;
    using H = Craps_SceneNetworkHandler3D;
    // The handlers are registered before table_info is requested below, so the answer cannot
    // arrive with nobody listening for it.
    ServerResponseHandler::SubscribeResponse("ROUND_HISTORY", this, &H::OnRoundHistory);
    ServerResponseHandler::SubscribeResponse("table_info", this, &H::OnTableInfo);
    ServerResponseHandler::SubscribeResponse("table_update", this, &H::OnTableUpdate);
    ServerResponseHandler::SubscribeResponse("PLAYER_JOINED", this, &H::OnPlayerJoined);
    ServerResponseHandler::SubscribeResponse("PLAYER_LEFT", this, &H::OnPlayerLeft);
    ServerResponseHandler::SubscribeResponse("ROUND_STARTED", this, &H::OnRoundStarted);
    ServerResponseHandler::SubscribeResponse("CRAPS_CLEAR", this, &H::OnCrapsClear);
    ServerResponseHandler::SubscribeResponse("ROUND_RESULT", this, &H::OnRoundResult);
    ServerResponseHandler::SubscribeResponse("DICE_ROLLED", this, &H::OnDiceRolled);
    ServerResponseHandler::SubscribeResponse("BET_SUCCESS", this, &H::OnBetSuccess);
    ServerResponseHandler::SubscribeResponse("CRAPS_BET", this, &H::OnCrapsBet);
    ServerResponseHandler::SubscribeResponse("SYNC", this, &H::OnSync);
    ServerResponseHandler::SubscribeResponse("round_recall", this, &H::OnRoundRecall);
    if (HistoryPanel* panel = HistoryPanel::Instance) {
        panel->offerRecall();
        panel->recallAsked.connect(this, [] { CoreSocket::Send(ZoRequest::DynamicRequest{"round_recall"}); });
    }
    // The answer fills the seats, bets and phase in OnTableInfo, which also takes down the loading
    // screen raised just below.
    CoreSocket::Send(ZoRequest::DynamicRequest{"table_info"});
    if (Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance) {
        h->SetActiveLoadingScreen(true);
        h->hideFaces();
    }
    model().upperLimit = CrapsGameVar::joinedUpperLimit;
    sitDown();
}

void Craps_SceneNetworkHandler3D::onDestroy() {
    // The tasks go with their components; the handles must not outlive them into the next visit.
    DiceRollRoutine = {};
    ResultRoutine = {};
    // After standUp() the balance hook has been cleared already, and whatever may have been set
    // since then is left alone.
    if (!stoodUp_) LocalPlayer::seatedBalance = nullptr;
    CrapsGameVar::gamePlayIsOnGoing = false;
    // A newer handler may have put itself here in its awake(); clearing the pointer without this
    // test would drop that one.
    if (instance == this) instance = nullptr;
}

// While seated, every save stores what leaving now would give: before the first table state
// that is the balance the visit began with.
void Craps_SceneNetworkHandler3D::sitDown() {
    // The hook is stored in LocalPlayer, outside this component, so it holds a Ref it can test
    // instead of a bare this.
    engine::Ref<Craps_SceneNetworkHandler3D> self(this);
    LocalPlayer::seatedBalance = [self] {
        if (!self || !self->tableinfoRecieved) return LocalPlayer::balance();
        // Chips on the lines count as the player's own: with 900 in the seat, 100 on the lines and
        // no bonuses, a save stores 1000.
        return self->seatMoney() + self->seatBets() + self->bonuses();
    };
}

// From here on CRAPS_BETLocal refuses chips, and saves no longer take their balance from the seat.
void Craps_SceneNetworkHandler3D::standUp() {
    stoodUp_ = true;
    LocalPlayer::seatedBalance = nullptr;
}

table::TableModel& Craps_SceneNetworkHandler3D::model() {
    // Stands in when the seats are gone, so callers get a valid reference without testing for it.
    // It is one static object shared by every such call, and events applied to it reach no visible
    // seat.
    static table::TableModel none{TableMode::Multiplayer};
    Craps_SceneVar3D* s = seats.get();
    return s ? s->model() : none;
}

const table::TableModel& Craps_SceneNetworkHandler3D::model() const {
    // Reuses the lookup above; the result is handed on as const, so const callers still cannot
    // change the model through it.
    return const_cast<Craps_SceneNetworkHandler3D*>(this)->model();
}

std::int64_t Craps_SceneNetworkHandler3D::seatMoney() const {
    // Between the dice and their settlement the model still holds the state before the roll, so
    // the copy worked out by settleAhead() answers instead. seatBets() makes the same choice; if
    // the two read different states, a stake could be counted twice or not at all.
    if (rolledSeat_) return rolledSeat_->record.money;
    const table::SeatState* s = model().seat(0);
    return s ? s->record.money : 0;
}

std::int64_t Craps_SceneNetworkHandler3D::seatBets() const {
    if (rolledSeat_) return table::bookTotal(rolledSeat_->book);
    const table::SeatState* s = model().seat(0);
    return s ? table::bookTotal(s->book) : 0;
}

void Craps_SceneNetworkHandler3D::settleAhead() {
    // Dropped first, so an empty or missing local seat leaves no result from an earlier roll
    // behind.
    rolledSeat_.reset();
    const table::SeatState* s = model().seat(0);
    if (!s || !s->record.active) return;
    // Works out the local seat as the roll will leave it and keeps the result beside the model,
    // which stays unsettled until settleRoll. It reads dice1, dice2 and the model's phase, so
    // OnDiceRolled has to store the dice before calling it.
    rolledSeat_ = tally::seatAfterRoll(*s, model().phase, dice1, dice2);
}

CrapsSeatBlock3D* Craps_SceneNetworkHandler3D::seatView(int index) const {
    const Craps_SceneVar3D* s = seats.get();
    return s ? s->GetPlayerBlock(index) : nullptr;
}

CrapsPlayer3D* Craps_SceneNetworkHandler3D::seatRecord(int index) const {
    Craps_SceneVar3D* s = seats.get();
    return s ? s->GetBlockInfo(index) : nullptr;
}

void Craps_SceneNetworkHandler3D::showSeat(int index, bool shown) {
    if (CrapsSeatBlock3D* v = seatView(index)) {
        if (shown) v->activateBlockObject();
        else v->deactivateBlockObject();
    }
}

void Craps_SceneNetworkHandler3D::toast(const std::string& text, float seconds) const {
    GeneralFX* fx = GeneralFX::instance;
    Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance;
    if (fx) fx->ShowToast(text, seconds, h ? h->toastpanel.get() : nullptr);
}

// ---- the local player's chips ----

void Craps_SceneNetworkHandler3D::CRAPS_BETLocal(const std::string& LINE, std::int32_t AMOUNT) {
    // Cleared before any test, so each early return below leaves the chip refused and off the
    // wire.
    localBetAccepted_ = false;
    if (stoodUp_) return;
    const int index = model().seatOf(CoreSocket::PlayerToken());
    if (index < 0) return;
    // The one check of a chip, on this table's own state; the server makes the same one.
    CrapsSeatBlock3D* v = seatView(index);
    // Taken before the chip is placed, as the yardstick for whether the line really grew.
    const std::int32_t before = model().seat(index)->bet(LINE);
    if (!v || !model().validateBet(index, LINE, AMOUNT).accepted()) {
        CrapsGameVar::LogString("chip of " + std::to_string(AMOUNT) + " on " + LINE + " refused by the table");
        return;
    }
    // The seat books the chip on the model at once and flies it.
    v->startTask(v->PlaceChip(LINE, AMOUNT));
    // Read straight after startTask, so it depends on PlaceChip booking the chip before its first
    // wait. A line going from 100 to 125 counts as accepted; one still at 100 does not.
    localBetAccepted_ = model().seat(index)->bet(LINE) > before;
    // The ledger follows the local player, who sits in seat 0; chips of other seats stay out of
    // it.
    if (localBetAccepted_ && index == 0) ledger_.staked += AMOUNT;
}

// ---- the table's state ----

void Craps_SceneNetworkHandler3D::OnTableInfo(const std::string& raw) {
    // The message is a full snapshot that replaces the table's state. The order matters: seats are
    // emptied, players seated, bets booked by their owners' tokens, and the phase set last. The
    // copy is not const because the player list is reordered below.
    auto info = readResponse<ZoResponse::TableInfo>(raw);
    watched_.committed(info.COMMIT);
    const rules::Phase phase = phaseOf(info.COMEROLL, info.MARKER);
    tableinfoRecieved = true;
    // The snapshot's money supersedes what this client had settled or worked out ahead. With
    // rollToSettle_ false, a ROUND_RESULT that follows without new dice takes over the phase and
    // does not settle the bets again.
    expecting_.fill(false);
    rolledSeat_.reset();
    rollToSettle_ = false;

    Craps_MultiplayerScene3DManager* manager = Craps_MultiplayerScene3DManager::instance;
    const protocol::PrivateRoomName room = protocol::parsePrivateRoomName(info.name);
    if (manager) {
        manager->isPrivateRoom = info.is_private;
        manager->PrivateRoomName = info.is_private ? room.code : info.name;
        manager->PrivateRoomAdminToken = info.is_private ? room.adminToken : std::string();
        manager->SetPrivateRoom(info.is_private);
    }
    if (info.is_private) GameRewards::RewardsTaskVariable.Privateroom = true;

    // With fewer than four values the chips stay as they were; values past the fourth are ignored.
    if (info.chips.size() >= 4) {
        for (std::size_t i = 0; i < 4; ++i) CrapsGameVar::ChipValue[i] = info.chips[i];
        model().chipValues = {info.chips[0], info.chips[1], info.chips[2], info.chips[3]};
        if (Craps_SceneVar3D* s = seats.get())
            s->Setvalidchips(info.chips[0], info.chips[1], info.chips[2], info.chips[3], info.roundID);
    }
    if (Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance) h->DiceColorSelect();

    // Brings the local player to the front, because seat 0 is taken as the local one by the
    // ledger, the balance and the settlement. An order of A, B, me, C becomes me, B, A, C.
    for (std::size_t i = 0; i < info.players.size(); ++i)
        if (info.players[i].server_id == CoreSocket::PlayerToken()) std::swap(info.players[0], info.players[i]);

    // Every seat is emptied in both the view and the model before anyone is seated, so a second
    // snapshot does not add its bets to those of the first.
    for (int i = 0; i < table::kSeatCount; ++i) {
        if (CrapsSeatBlock3D* v = seatView(i)) v->startTask(v->ImmediatelyClearChips());
        model().apply(table::SeatLeft{i});
    }
    if (CrapsSeatBlock3D* v = seatView(0)) v->ResetImAGE();

    // The server seats at most four; any further entry has no seat to go to.
    const std::size_t seated = std::min<std::size_t>(info.players.size(), table::kSeatCount);
    for (std::size_t i = 0; i < seated; ++i) {
        CrapsPlayer3D r = recordOf(info.players[i]);
        r.isbot = isBotName(r.name);
        const int index = static_cast<int>(i);
        model().apply(table::SeatTaken{index, r});
        showSeat(index, true);
    }
    for (int i = static_cast<int>(seated); i < table::kSeatCount; ++i) showSeat(i, false);

    // The three lists are parallel: token, line and value of one bet share an index. The shortest
    // length bounds the loop, so uneven lists are not read past their end.
    const std::size_t bets = std::min({info.bets_t.size(), info.bets_l.size(), info.bets_v.size()});
    for (std::size_t i = 0; i < bets; ++i) {
        const int index = model().seatOf(info.bets_t[i]);
        // Skips bets whose owner has no seat, and values that are not positive or would not fit
        // the 32-bit amount cast below.
        if (index < 0 || index >= table::kSeatCount || info.bets_v[i] <= 0 || info.bets_v[i] > INT32_MAX) continue;
        const auto amount = static_cast<std::int32_t>(info.bets_v[i]);
        // Booked on the model by the seat, without touching money, and drawn.
        if (CrapsSeatBlock3D* v = seatView(index)) v->startTask(v->ImmediatelySetLine(info.bets_l[i], amount));
    }

    if (info.is_private && manager)
        for (int i = 0; i < static_cast<int>(seated); ++i)
            if (CrapsSeatBlock3D* v = seatView(i)) {
                const table::SeatState* s = model().seat(i);
                // The room's admin seat gets the token as its tag and the others get "-". This
                // needs the players seated already, since the token is read from the model.
                v->SetAdmintag(s && s->record.token == room.adminToken ? room.adminToken : std::string("-"));
            }

    model().apply(table::PhaseSet{phase});
    // These globals mirror the model's phase. OnRoundStarted and OnRoundResult update them in the
    // same way, so a new place that sets the phase has to do so too.
    CrapsGameVar::ComeOut = phase.isComeOutRoll;
    CrapsGameVar::Marker = phase.marker;
    Craps_SceneTable3D* t = table.get();
    if (t) t->SetTableValidBets(phase.isComeOutRoll, phase.marker);
    // Taken down once seats, bets and phase are in place, so the player does not watch the table
    // being filled.
    if (Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance) h->SetActiveLoadingScreen(false);
    if (t) {
        t->setCanBet(info.can_bet);
        t->showbetbox = info.can_bet;
    }
    if (manager) manager->startCameraSwitch(info.can_bet ? CameraViews::BetView : CameraViews::AnimationView);
}

// Refreshes money and level of players already seated. Unknown tokens are skipped: joining and
// leaving have their own messages.
void Craps_SceneNetworkHandler3D::OnTableUpdate(const std::string& raw) {
    const auto info = readResponse<ZoResponse::TableInfo>(raw);
    for (const ServerPlayer& p : info.players) {
        const int index = model().seatOf(p.token);
        if (index < 0 || index >= table::kSeatCount) continue;
        model().apply(table::MoneySynced{index, p.balance});
        model().apply(table::LevelSynced{index, p.level});
    }
}

void Craps_SceneNetworkHandler3D::OnPlayerJoined(const std::string& raw) {
    const auto joined = readResponse<ZoResponse::PlayerJoined>(raw);
    const ServerPlayer& p = joined.player;
    // A repeated join for someone already seated is ignored; otherwise the same token would hold
    // two seats and seatOf could not tell them apart.
    for (int i = 0; i < table::kSeatCount; ++i)
        if (const table::SeatState* s = model().seat(i); s && s->record.active && s->record.token == p.token) return;
    int free = -1;
    // Takes the lowest empty seat: with seats 0 and 2 in use the newcomer gets seat 1. With no
    // empty seat the message is dropped.
    for (int i = 0; i < table::kSeatCount && free < 0; ++i)
        if (!model().seat(i)->record.active) free = i;
    if (free < 0) return;
    CrapsPlayer3D r = recordOf(p);
    r.isbot = isBotName(r.name);
    // This client's settlement of the seat was its last player's.
    expecting_[static_cast<std::size_t>(free)] = false;
    model().apply(table::SeatTaken{free, r});
    if (p.fb_id != LocalPlayer::facebookID())
        if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) m->InvitedFriendList.push_back(p.fb_id);
    showSeat(free, true);
    if (CrapsSeatBlock3D* v = seatView(free)) v->startTask(v->ImmediatelyClearChips());
}

void Craps_SceneNetworkHandler3D::OnPlayerLeft(const std::string& raw) {
    const auto left = readResponse<ZoResponse::PlayerLeft>(raw);
    const int index = model().seatOf(left.TOKEN);
    if (index < 0 || index >= table::kSeatCount) return;
    // Losing the local seat ends the visit instead of emptying the seat: the model stays as it is
    // and the dialog's callback leaves the game. The manager is looked up when the callback runs,
    // because it may be gone by then.
    if (left.TOKEN == CoreSocket::PlayerToken()) {
        if (GeneralFX* fx = GeneralFX::instance)
            fx->ShowNonDestroyDialog(kOwnSeatLost, [] {
                if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance) m->ForceExitGame();
            });
        return;
    }
    Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance;
    // Copied out before SeatLeft is applied below, since the record belongs to the seat being
    // emptied.
    const std::string fb = model().seat(index)->record.fbID;
    if (m && !fb.empty()) std::erase(m->InvitedFriendList, fb);
    if (CrapsSeatBlock3D* v = seatView(index)) v->startTask(v->ImmediatelyClearChips());
    // A sync still to come for this seat must not be compared with the settlement of the player
    // who left.
    expecting_[static_cast<std::size_t>(index)] = false;
    model().apply(table::SeatLeft{index});
    showSeat(index, false);
}

void Craps_SceneNetworkHandler3D::OnRoundHistory(const std::string& raw) {
    // The history is taken once per handler, so a repeated message does not list the same rolls
    // twice. An empty history leaves the flag down, and a later one can still fill the panel.
    if (isHistoryLoaded) return;
    const auto history = readResponse<ZoResponse::RoundHistory>(raw);
    // The two lists are read by one index, so a message with uneven lengths is dropped whole.
    if (history.DICE1.size() != history.DICE2.size()) return;
    Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance;
    for (std::size_t i = 0; i < history.DICE1.size(); ++i) {
        if (HistoryPanel* panel = HistoryPanel::Instance) panel->DuplicateHistoryObject(history.DICE1[i], history.DICE2[i]);
        if (h) h->updateLastRolls(history.DICE1[i], history.DICE2[i]);
    }
    isHistoryLoaded = !history.DICE1.empty() && !history.DICE2.empty();
}

// ---- the round ----

void Craps_SceneNetworkHandler3D::OnRoundStarted(const std::string& raw) {
    const auto started = readResponse<ZoResponse::RoundStarted>(raw);
    const rules::Phase phase = phaseOf(started.COMEROLL, started.MARKER);
    // The new round's bets are made on the model, so the balance has to come from there again and
    // not from the last roll's copy.
    rolledSeat_.reset();
    model().apply(table::RoundStarted{phase});
    watched_.committed(started.COMMIT);

    if (engine::GameObject* label = NetGain.get()) label->setActive(false);
    if (engine::Text* text = NetGainText.get()) text->text.clear();
    Craps_MultiplayerScene3DManager* manager = Craps_MultiplayerScene3DManager::instance;
    Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance;
    if (h) h->hideFaces();
    if (manager) manager->startCameraSwitch(CameraViews::BetView);
    // Read before the loading screen is taken down on the next line; afterwards the answer would
    // no longer tell whether the player was still loading, and the voice would speak at once.
    const bool loading = loadingShows();
    if (h) h->SetActiveLoadingScreen(false);
    CrapsGameVar::ComeOut = phase.isComeOutRoll;
    CrapsGameVar::Marker = phase.marker;
    if (Craps_SceneTable3D* t = table.get()) {
        // The valid lines are set for the new phase before betting is opened below.
        t->SetTableValidBets(phase.isComeOutRoll, phase.marker);
        t->ResetChipSelection();
        t->setCanBet(true);
        t->showbetbox = true;
    }
    if (h) {
        h->EnableButtons();
        h->showRing(true);
    }
    if (!loading) speak("Round Started, Place your bets");
    toast("Round started.", 2);

    GameRewards::playerStats.TRoundNo += 1;
    GameRewards::RewardsTaskVariable.RoundCount += 1;
    CrapsGameVar::RounsinRowcount += 1;
    // The run of rounds is passed to the reward task once it reaches the goal: with a goal of 5,
    // the fourth round in a row changes nothing here and the fifth stores 5.
    if (CrapsGameVar::RounsinRowcount >= GameRewards::Rewardprevious.playfrorounds)
        GameRewards::RewardsTaskVariable.RoundRowcount = CrapsGameVar::RounsinRowcount;
    if (manager) {
        manager->showrewardafter += 1;
        manager->canDone = true;
        manager->startTask(manager->CheckForCompletedRewards());
    }
}

void Craps_SceneNetworkHandler3D::OnDiceRolled(const std::string& raw) {
    const auto rolled = readResponse<ZoResponse::DiceRolledMark>(raw);
    const std::int64_t d1 = readIntegerText(rolled.DICE1, "DICE1");
    const std::int64_t d2 = readIntegerText(rolled.DICE2, "DICE2");
    // Thrown before any state changes, so a bad roll leaves the dice, the model and the pending
    // settlement as they were.
    if (d1 < 1 || d1 > 6 || d2 < 1 || d2 > 6) throw BadServerMessage("dice out of range");
    Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance;
    if (h) h->SetActiveLoadingScreen(false);
    dice1 = static_cast<std::int32_t>(d1);
    dice2 = static_cast<std::int32_t>(d2);
    // A roll without a seed is not checked. A failed check is logged and counted by WatchedRounds,
    // but the roll still goes on to settlement.
    if (!rolled.SEED.empty() && !watched_.revealed(rolled.SEED, dice1, dice2))
        CrapsGameVar::LogString("fair dice: the server's seed " + rolled.SEED + " does not give " + rolled.DICE1 + " and " +
                                rolled.DICE2 + " or does not match its commitment");
    model().apply(table::DiceRolled{dice1, dice2});
    // Tells OnRoundResult that these dice still have to be paid. The bets remain on the model
    // until then, and settleAhead() supplies the balance for any save made in between.
    rollToSettle_ = true;
    settleAhead();
    if (h) h->DisableButtons();
}

void Craps_SceneNetworkHandler3D::OnRoundRecall(const std::string& raw) {
    const auto recall = readResponse<ZoResponse::RoundRecall>(raw);
    std::vector<RecallRow> rows;
    // Each round is checked against this visit's own record of commitments and reveals before the
    // panel gets it.
    for (const auto& round : recall.rounds) rows.push_back(recallRow(round, watched_));
    if (HistoryPanel* panel = HistoryPanel::Instance) panel->ShowRecall(std::move(rows));
}

// Nothing to do: CRAPS_BETLocal booked the local chip when it was placed.
void Craps_SceneNetworkHandler3D::OnBetSuccess(const std::string&) {}

void Craps_SceneNetworkHandler3D::OnCrapsBet(const std::string& raw) {
    const auto bet = readResponse<ZoResponse::CrapsBet>(raw);
    // The local player's own chip comes back here as well and was booked by CRAPS_BETLocal;
    // placing it again would double the bet.
    if (bet.TOKEN == CoreSocket::PlayerToken()) return;
    const std::int64_t amount = readIntegerText(bet.AMOUNT, "AMOUNT");
    const int index = model().seatOf(bet.TOKEN);
    // The upper bound protects the cast to the 32-bit chip below.
    if (index < 0 || index >= table::kSeatCount || amount <= 0 || amount > INT32_MAX) return;
    const auto chip = static_cast<std::int32_t>(amount);
    if (CrapsSeatBlock3D* v = seatView(index)) v->startTask(v->PlaceChip(bet.LINE, chip));
}

void Craps_SceneNetworkHandler3D::OnCrapsClear(const std::string& raw) {
    const auto clear = readResponse<ZoResponse::CrapsClear>(raw);
    const int index = model().seatOf(clear.TOKEN);
    if (index < 0 || index >= table::kSeatCount) return;
    // The line's amount before anything comes down. The ledger counts the difference afterwards,
    // so it records what really left the line and not what the message named.
    const std::int64_t back = model().seat(index)->bet(clear.LINE);
    CrapsSeatBlock3D* v = seatView(index);
    // One refused chip taken back: the line's accepted chips stay. If this table does not hold
    // that chip on the line, the whole line comes down as with a plain clear.
    if (!clear.AMOUNT.empty()) {
        const std::optional<std::int64_t> amount = protocol::parseIntegerText(clear.AMOUNT);
        // With 150 on the line and a refused chip of 50, 100 stays and the ledger gets 50 back. A
        // value of 200 is more than the line holds, so it falls through to clearing the whole
        // line.
        if (amount && *amount > 0 && *amount <= back) {
            const auto chip = static_cast<std::int32_t>(*amount);
            if (v) v->UndoChip(clear.LINE, chip);
            else model().apply(table::BetRefused{index, clear.LINE, chip});
            if (index == 0) ledger_.returned += back - model().seat(index)->bet(clear.LINE);
            return;
        }
    }
    if (v) v->startTask(v->ClearLine(clear.LINE));
    else model().apply(table::LineCleared{index, clear.LINE});
    // Read right after the task is started, so ClearLine has to take the line off the model before
    // its first wait.
    if (index == 0) ledger_.returned += back - model().seat(index)->bet(clear.LINE);
}

void Craps_SceneNetworkHandler3D::OnSync(const std::string& raw) {
    const auto sync = readResponse<ZoResponse::Sync>(raw);
    const int index = model().seatOf(sync.TOKEN);
    if (index < 0 || index >= table::kSeatCount) return;
    // MONEY and LEVEL are the keys handled; a message with another key changes nothing.
    if (sync.KEY == "MONEY") {
        const std::int64_t money = readIntegerText(sync.VAL, "VAL");
        // Checked only against this client's settlement of the same player.
        if (expecting_[static_cast<std::size_t>(index)] && expectedToken_[static_cast<std::size_t>(index)] == sync.TOKEN) {
            // Each settlement is compared with one sync. Later MONEY messages may hold new bets,
            // which would look like a mismatch.
            expecting_[static_cast<std::size_t>(index)] = false;
            ++syncsChecked_;
            const std::int64_t mine = expected_[static_cast<std::size_t>(index)];
            if (mine != money) {
                ++syncMismatches_;
                if (index == 0) ++localSyncMismatches_;
                CrapsGameVar::LogString("SYNC of seat " + std::to_string(index) + ": the server holds " +
                                        std::to_string(money) + ", this table settled " + std::to_string(mine));
            }
        }
        // The server's figure is taken whether or not it matched; the comparison above just counts
        // and logs.
        model().apply(table::MoneySynced{index, money});
    } else if (sync.KEY == "LEVEL") {
        model().apply(table::LevelSynced{index, readIntegerText(sync.VAL, "VAL")});
    }
}

void Craps_SceneNetworkHandler3D::OnRoundResult(const std::string& raw) {
    const auto result = readResponse<ZoResponse::RoundResult>(raw);
    const rules::Phase next = phaseOf(result.COMEROLL, result.MARKER);
    if (Craps_SceneBackgroundHandler3D* h = Craps_SceneBackgroundHandler3D::instance) h->SetActiveLoadingScreen(false);
    if (Craps_MultiplayerScene3DManager* m = Craps_MultiplayerScene3DManager::instance)
        m->startCameraSwitch(CameraViews::AnimationView);
    // Reached when no roll is waiting, for example when table_info arrived after the dice, or when
    // a result is repeated. Settling here would pay the same bets twice.
    if (!rollToSettle_) {
        // Settled already in the table's state: only the new phase is this table's to take.
        model().apply(table::PhaseSet{next});
        CrapsGameVar::ComeOut = next.isComeOutRoll;
        CrapsGameVar::Marker = next.marker;
        if (Craps_SceneTable3D* t = table.get()) t->SetTableValidBets(next.isComeOutRoll, next.marker);
        return;
    }
    rollToSettle_ = false;
    // The showing of the previous result may still be waiting on its animations. It is stopped so
    // that two settlements do not drive the same seats.
    ResultRoutine.stop();
    ResultRoutine = startTask(settleRoll(next.isComeOutRoll, next.marker));
}

void Craps_SceneNetworkHandler3D::GetPlayerbetAndwin() {
    const table::SeatState* local = model().seat(0);
    const std::int64_t bets = local ? local->record.totalBets : 0;
    // Runs at the head of settleRoll, so the totals are read before the seats are settled.
    tally::countBets(bets);
    GameRewards::RewardsTaskVariable.Bet += bets;
    // A bet equal to the limit counts. A limit of 0 is treated as no limit, as otherwise every
    // round would reach it.
    if (bets >= CrapsGameVar::joinedUpperLimit && CrapsGameVar::joinedUpperLimit > 0)
        GameRewards::RewardsTaskVariable.MaxBetCount += 1;
    std::int64_t best = 0;
    int first = -1;
    for (int i = 0; i < table::kSeatCount; ++i) {
        const table::SeatState* s = model().seat(i);
        const std::int64_t t = s && s->record.active ? s->record.totalBets : 0;
        // The strict comparison leaves a tie with the lowest seat: with bets of 50, 50 and 20,
        // seat 0 stays first and the local player gets the count. An empty seat counts as 0.
        if (t > best) {
            best = t;
            first = i;
        }
    }
    if (best > 0 && first == 0) GameRewards::RewardsTaskVariable.ScoreHighCount += 1;
}

void Craps_SceneNetworkHandler3D::setWinRate() { tally::setWinRate(); }

// The roll is settled on the model at once, every seat in the phase the dice were thrown in;
// the seats then show it: losses, each seat's wins, pushes, moves.
engine::Task Craps_SceneNetworkHandler3D::settleRoll(bool comeRoll, int marker) {
    GetPlayerbetAndwin();
    // Copied because the model takes the next phase further down, while the bets have to be paid
    // in the phase the dice were thrown in.
    const rules::Phase before = model().phase;
    Craps_SceneDealer3D* sceneDealer = dealer.get();
    if (sceneDealer) sceneDealer->SetCurrentTableSettings(before.isComeOutRoll, before.marker);
    dealer_.SetCurrentTableSettings(before.isComeOutRoll, before.marker);

    std::vector<SeatSettlement> shown;
    table::SettledSeat local;
    for (int i = 0; i < table::kSeatCount; ++i) {
        table::SeatState* s = model().seat(i);
        CrapsSeatBlock3D* v = seatView(i);
        // A seat without a view is passed over as well, because Settle is a method of the view.
        if (!s || !s->record.active || !v) continue;
        // The local seat's roll also raises the profile's daily flags.
        const rules::SettlementLists& lists = i == 0 && sceneDealer ? sceneDealer->rollForPlayer(s->book, dice1, dice2)
                                                                   : dealer_.rollForPlayer(s->book, dice1, dice2);
        const rules::SettlementLists kept = table::keptEntries(lists);
        const table::SettledSeat result = v->Settle(kept);
        if (i == 0) local = result;
        // Taken after Settle, so it is the money this client expects the next MONEY sync to name.
        // The token is stored with it, since the seat may change hands before that sync arrives.
        expected_[static_cast<std::size_t>(i)] = s->record.money;
        expectedToken_[static_cast<std::size_t>(i)] = s->record.token;
        expecting_[static_cast<std::size_t>(i)] = true;
        shown.push_back({i, kept, result});
    }
    // The model now holds the settled seat, so seatMoney() and seatBets() can go back to it.
    // Dropping the copy earlier would have let them report the state before the roll.
    rolledSeat_.reset();
    // Set after the loop, once every seat has been paid in the old phase.
    model().apply(table::PhaseSet{rules::Phase{comeRoll, marker}});
    ++settledRounds_;
    ledger_.countSettled(local);
    // Kept as a value because the steps after the showing use it, and the record may have moved on
    // to another round by then.
    const std::int64_t localWins = model().seat(0)->record.totalWins;
    // Counted and saved as soon as the roll is settled: a newer result may stop the seats'
    // showing of this one, never the count or the save of what leaving now would give.
    if (++updatecallcount >= kRoundsPerTableUpdate) {
        CoreSocket::Send(ZoRequest::DynamicRequest{"table_update"});
        updatecallcount = 0;
    }
    // A tournament visit's winnings count with the settled roll too: leaving before the seats
    // have shown it must not lose them from the tournament board.
    if (CrapsGameVar::isBackfromTournment) LocalPlayer::TournmentWinAmount(LocalPlayer::TournmentWinAmount() + localWins);

    // The money is settled from here on. A step that fails (a sound, a save) ends the showing
    // where it stands; the round's end below runs all the same and the server opens the next.
    std::exception_ptr failure;
    try {
        // OnRoundResult can stop the routine while it waits here, and the lines below then do not
        // run. Work that has to survive a newer result belongs above this point.
        co_await showSettlement(std::move(shown), local);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logRoundFailure("online table", failure);
        // The showing may have broken off with chips half moved, so the seats are drawn again from
        // the model, which was settled before it began.
        runRoundStep("showing the table", [this] {
            if (Craps_SceneVar3D* s = seats.get()) showSeatsAsModel(*s);
        });
    }

    runRoundStep("counting the round", [this, localWins] {
        tally::countWins(localWins);
        setWinRate();
    });
    runRoundStep("opening the lines", [this, comeRoll, marker] {
        if (Craps_SceneTable3D* t = table.get()) t->SetTableValidBets(comeRoll, marker);
    });
    // Comes after the wins and the win rate are counted, so the saved profile includes this round.
    runRoundStep("saving the profile", [] { LocalPlayer::SaveLocalPlayer(); });
    runRoundStep("clearing the table", [this] {
        if (Craps_SceneTable3D* t = table.get()) t->resetTable();
        for (int i = 0; i < table::kSeatCount; ++i)
            if (CrapsSeatBlock3D* v = seatView(i))
                if (engine::GameObject* frame = v->winframe.get()) frame->setActive(false);
    });
    // An interstitial that the play-time gate has made due is shown between rounds.
    runRoundStep("showing an advert", [] {
        CrapsGameVar::LogString("Interstitial6");
        // The gate is closed again below once it has been used, so one opening shows at most one
        // advert. It closes even when no showInterstitial is set.
        if (!CrapsGameVar::canShowAd) return;
        CrapsGameVar::LogString("Interstitial7");
        if (showInterstitial) showInterstitial();
        CrapsGameVar::canShowAd = false;
    });
}

// The settled roll shown: saved first (what leaving now would give), then the seats show it.
engine::Task Craps_SceneNetworkHandler3D::showSettlement(std::vector<SeatSettlement> shown, table::SettledSeat local) {
    // The model is settled and rolledSeat_ is gone by now, so while the player is seated the
    // balance hook answers from the settled seat.
    LocalPlayer::SaveLocalPlayer();

    co_await engine::WaitRealSeconds{1};
    if (Craps_SceneTable3D* t = table.get()) t->showbetbox = false;
    SettlementSteps steps;
    // The callback runs later, between waits, so it holds its own copy of the local result.
    steps.seatPaid = [this, local](const SeatSettlement& seat) {
        if (seat.seat == 0) {
            tally::showNetGain(NetGain.get(), NetGainText.get(), local.roundBets, local.roundWins);
            // A win means getting back more than was staked: 100 bet and 100 returned is not
            // announced, 100 bet and 150 returned is.
            if (local.roundWins > local.roundBets && !loadingShows()) speak("YOU. WIN!");
            if (WinBanner* banner = WinBanner::instance) banner->celebrate(local.roundBets, local.roundWins);
        } else if (!seat.kept.won.empty()) {
            // Other seats show their winnings box just when a bet of theirs won, and the amount is
            // the round's wins without the stakes subtracted.
            CrapsSeatBlock3D* v = seatView(seat.seat);
            if (engine::GameObject* box = v ? v->Winbox.get() : nullptr) box->setActive(true);
            if (engine::Text* text = v ? v->totalWinsText.get() : nullptr) text->text = "$" + ToKMBT(seat.result.roundWins);
        }
    };
    // The step list lives in this coroutine's frame and so lasts until the showing has finished.
    // Without the seats there is nothing to show, and the routine goes straight on to the round's
    // end.
    if (Craps_SceneVar3D* s = seats.get()) co_await presentSettlement(TableMode::Multiplayer, *s, std::move(shown), steps);
}

}  // namespace bs

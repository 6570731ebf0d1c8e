// The offline round driver's settlement: losses, wins from the last to the first, pushes and
// moves through the seat, the net gain, the statistics, and the money of a table left midway.
#include "engine/engine.h"
#include "offline/offline_background_handler.h"
#include "offline/offline_controller.h"
#include "offline/offline_manager.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "table/craps_table.h"
#include "table/scene_dealer.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/settlement_presenter.h"
#include "table/round_tally.h"
#include "table/table_speed.h"
#include "table/win_banner.h"

namespace bs {

void Craps_Offline3DController::setWinRate() { tally::setWinRate(); }

engine::Task Craps_Offline3DController::ROUND_RESULT(bool COMEROLL, int MARKER, int dice1, int dice2) {
    if (Craps_Offline3DBackgroundHandler* h = handler.get()) h->SetActiveLoadingScreen(false);
    if (Craps_Offline3DManager* m = manager.get()) m->startCameraSwitch(CameraViews::AnimationView);
    co_await ROUND_RESULT_LOCAL(COMEROLL, MARKER, dice1, dice2);
}

engine::Task Craps_Offline3DController::ROUND_RESULT_LOCAL(bool comeRoll, int marker, int dice1, int dice2) {
    Craps_Offline3DTable* t = table.get();
    Craps_Offline3DDealer* d = dealer.get();
    if (!t || !d) co_return;
    engine::Ref<Craps_Offline3DTable> tableRef(t);

    // 1: the phase the dice were thrown in.
    t->win = false;
    // The bets of the roll count into the day's amount bet and the statistics, as at the
    // multiplayer table, so that the win rate reflects offline play too.
    if (const CrapsPlayer3D* record = localRecord()) tally::countBets(record->totalBets);
    d->SetCurrentTableSettings(t->isComeOutRoll(), t->marker());
    co_await engine::WaitRealSeconds{tableSeconds(1.5)};
    if (!tableRef) co_return;
    // A hurried roll has reached its settlement: the chips move at the table's own speed.
    RollHurry::close();

    // 2: the seat's lines, settled. The table model takes the whole result at once; the seat
    // object then shows it line by line.
    const Settlement s = settleRoll(dice1, dice2);

    // 3.
    t->showbetbox = false;

    // 4 to 9: the seat shows the result in the offline order (losses together, wins last to
    // first, pushes, moves), with the house's own steps between.
    SettlementSteps steps;
    steps.lossesShown = [this] {
        if (Craps_Offline3DTable* house = table.get()) ++house->loseCounter;
    };
    steps.winsStart = [this] {
        if (Craps_Offline3DTable* house = table.get()) house->win = true;
    };
    steps.seatPaid = [this](const SeatSettlement& paid) {
        if (const CrapsPlayer3D* r = localRecord()) tally::countWins(r->totalWins);
        tally::showNetGain(NetGain.get(), NetGainText.get(), paid.result.roundBets, paid.result.roundWins);
    };
    steps.pushesDone = [this] {
        if (CrapsGameVar::isBackfromTournment)
            if (const CrapsPlayer3D* r = localRecord())
                LocalPlayer::TournmentWinAmount(LocalPlayer::TournmentWinAmount() + r->totalWins);
    };
    if (Craps_Offline3DSceneVar* seatTable = seats.get()) {
        std::vector<SeatSettlement> shown;
        shown.push_back({0, s.kept, s.result});
        co_await presentSettlement(TableMode::Offline, *seatTable, std::move(shown), std::move(steps));
        if (!tableRef) co_return;
    }

    // 10: the new phase, the statistics, the profile. The seat's total on the layout is the
    // model's, kept with every event.
    tableRef->SetTableValidBets(comeRoll, marker);
    setWinRate();
    ++ledger_.rounds;
    LocalPlayer::SaveLocalPlayer();
}

// Settles the roll whose dice were chosen on the local seat, once: the lists go to the table
// model and the visit's ledger at once. A seat that is not seated settles nothing.
Craps_Offline3DController::Settlement Craps_Offline3DController::settleRoll(int dice1, int dice2) {
    Settlement s;
    rollDice_.reset();
    CrapsSeatBlock3D* seat = localSeat();
    const CrapsPlayer3D* record = localRecord();
    Craps_Offline3DDealer* d = dealer.get();
    if (!seat || !record || !d) return s;
    if (!record->active) {
        // Nothing to settle, but the totals of the roll start again.
        s.result = seat->Settle({});
        return s;
    }
    s.kept = table::keptEntries(d->rollForPlayer(seat->betValue(), dice1, dice2));
    s.result = seat->Settle(s.kept);
    ledger_.countSettled(s.result);
    return s;
}

void Craps_Offline3DController::settleChosenRoll() {
    if (!rollDice_) return;
    // The dice are chosen but not yet settled: the roll stands as it fell, in the phase it was
    // thrown in.
    if (Craps_Offline3DTable* t = table.get(); t && dealer) dealer->SetCurrentTableSettings(t->isComeOutRoll(), t->marker());
    const DicePair dice = *rollDice_;
    settleRoll(dice.dice1, dice.dice2);
}

void Craps_Offline3DController::countCreditBack(std::int64_t amount) {
    ledger_.creditBack += amount;
    ledger_.returned += amount;
    lastVisit = ledger_;
}

void Craps_Offline3DController::countLevelUpBonus(std::int64_t bonus) { ledger_.bonuses += bonus; }

ExitMoney Craps_Offline3DController::exitMoney() const {
    const Craps_Offline3DSceneVar* s = seats.get();
    const Craps_Offline3DTable* t = table.get();
    if (!s) return {};
    // The dice are chosen but not yet settled: settle them on a copy of the seat.
    table::SeatState seat = s->model().seats[0];
    if (rollDice_ && t) seat = tally::seatAfterRoll(seat, {t->isComeOutRoll(), t->marker()}, rollDice_->dice1, rollDice_->dice2);
    return {seat.record.money, seat.record.totalBets};
}

void Craps_Offline3DController::sitDown() {
    // Saves during the visit store what leaving at that moment would give.
    engine::Ref<Craps_Offline3DController> self(this);
    CrapsGameVar::LogString("table: seated, balance " + std::to_string(LocalPlayer::balance()));
    LocalPlayer::seatedBalance = [self] {
        if (!self) return LocalPlayer::balance();
        const ExitMoney money = self->exitMoney();
        return money.offTable + money.onTable;
    };
}

ExitMoney Craps_Offline3DController::freezeForExit() {
    frozen_ = true;
    // From here the profile's balance is the one the exit hands over.
    LocalPlayer::seatedBalance = nullptr;
    DiceRoutine.stop();
    DiceRoutine = {};
    if (rollDice_) {
        settleChosenRoll();
        // Nothing of it will fly now: the panel shows the money as it stands.
        if (CrapsSeatBlock3D* seat = localSeat()) seat->chipsComingHome = 0;
    }
    ExitMoney money;
    if (const CrapsPlayer3D* record = localRecord()) money = {record->money, record->totalBets};
    lastVisit = ledger_;
    return money;
}

}  // namespace bs

// The offline round driver's settlement: losses, wins from the last to the first, pushes and
// moves through the seat, the net gain, the statistics, and the money of a table left midway.
#include <algorithm>

#include "engine/engine.h"
#include "offline/offline_background_handler.h"
#include "offline/offline_controller.h"
#include "offline/offline_manager.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "profile/money_text.h"
#include "profile/play_records.h"
#include "table/craps_table.h"
#include "table/scene_dealer.h"
#include "table/seat_block.h"
#include "table/seat_table.h"

namespace bs {

std::string Craps_Offline3DController::netGainText(std::int64_t bets, std::int64_t winnings) {
    if (winnings < bets) return "Net Gain: -$" + ToKMBT(bets - winnings);
    if (winnings == bets) return "Net Gain: $0";
    return "Net Gain: +$" + ToKMBT(winnings - bets);
}

engine::Color Craps_Offline3DController::netGainColour(std::int64_t bets, std::int64_t winnings) {
    if (winnings < bets) return {1.0f, 0.25f, 0.22f, 1};
    if (winnings == bets) return engine::Color::white();
    return {0.3f, 0.95f, 0.4f, 1};
}

void Craps_Offline3DController::showNetGain(std::int64_t bets, std::int64_t winnings) {
    if (engine::GameObject* label = NetGain.get()) label->setActive(true);
    if (engine::Text* text = NetGainText.get()) {
        text->text = netGainText(bets, winnings);
        text->color = netGainColour(bets, winnings);
    }
}

void Craps_Offline3DController::setWinRate() {
    PlayerStatistics& stats = GameRewards::playerStats;
    stats.Winrate = std::to_string(winRate(stats.TBetAmt, stats.TwinAmt));
}

// The bets of the roll count into the day's amount bet and the statistics, as at the
// multiplayer table, so that the win rate reflects offline play too.
void Craps_Offline3DController::countBetStatistics() {
    const CrapsPlayer3D* record = localRecord();
    if (!record) return;
    const std::int64_t bets = record->totalBets;
    LocalPlayer::Dailybetamount(LocalPlayer::Dailybetamount() + bets);
    PlayerStatistics& stats = GameRewards::playerStats;
    stats.MaxBetNo = std::max(stats.MaxBetNo, bets);
    stats.TBetAmt += bets;
}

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
    countBetStatistics();
    d->SetCurrentTableSettings(t->isComeOutRoll, t->marker);
    co_await engine::WaitRealSeconds{1.5};
    if (!tableRef) co_return;

    // 2: the seat's lines, settled.
    CrapsPlayer3D* record = localRecord();
    CrapsSeatBlock3D* seat = localSeat();
    if (record) {
        record->totalWins = 0;
        record->RoundTotalWins = 0;
    }
    rules::SettlementLists kept;
    if (record && record->active && seat) kept = keptEntries(d->rollForPlayer(seat->betValue, dice1, dice2));
    engine::Ref<CrapsSeatBlock3D> seatRef(seat);
    startSettlementAccount(kept);

    // 3.
    t->showbetbox = false;
    std::int64_t roundBets = 0;
    std::int64_t roundWins = 0;

    // 4: every losing line at once.
    if (!kept.lost.empty()) {
        co_await engine::WaitRealSeconds{0.2};
        if (!tableRef || !seatRef) co_return;
        ++tableRef->loseCounter;
        for (const auto& [line, amount] : kept.lost) {
            const std::int64_t stake = seatRef->GetBetValueForLine(line);
            roundBets += stake;
            ledger_.lost += stake;
            seatRef->startTask(seatRef->LoseLine(line, amount));
        }
    }

    // 5: the wins, last to first, each paid when its chips are home.
    if (!kept.won.empty()) {
        co_await engine::WaitRealSeconds{0.5};
        if (!tableRef || !seatRef) co_return;
        tableRef->win = true;
        for (std::size_t i = kept.won.size(); i-- > 0;) {
            const auto& [line, amount] = kept.won[i];
            const std::int64_t stake = seatRef->GetBetValueForLine(line);
            roundWins += amount - stake;
            ledger_.winnings += amount - stake;
            co_await seatRef->WinLine(line, amount, i == 0);
            if (!seatRef) co_return;
            if (CrapsPlayer3D* r = localRecord()) {
                r->totalWins += amount;
                r->money += amount;
            }
            paid(amount);
        }
    }

    // 6: the round's winnings and the net gain.
    if (CrapsPlayer3D* r = localRecord()) {
        r->RoundTotalWins += roundWins;
        LocalPlayer::Dailywinamount(LocalPlayer::Dailywinamount() + r->totalWins);
        PlayerStatistics& stats = GameRewards::playerStats;
        stats.MaxWinNo = std::max(stats.MaxWinNo, r->totalWins);
        stats.TwinAmt += r->totalWins;
    }
    showNetGain(roundBets, roundWins);

    // 7: pushes go back to the player one by one.
    if (!kept.pushed.empty()) {
        co_await engine::WaitRealSeconds{0.3};
        if (!seatRef) co_return;
        for (const auto& [first, second] : kept.pushed) {
            CrapsPlayer3D* r = localRecord();
            if (!r || !r->active) continue;
            const std::int64_t stake = seatRef->GetBetValueForLine(first);
            r->money += stake;
            paid(stake);
            co_await seatRef->MoveLine(first, second);
            if (!seatRef) co_return;
        }
    }

    // 8.
    if (CrapsGameVar::isBackfromTournment)
        if (const CrapsPlayer3D* r = localRecord()) LocalPlayer::TournmentWinAmount(LocalPlayer::TournmentWinAmount() + r->totalWins);

    // 9: come and don't come bets travel to their numbers together.
    if (!kept.moved.empty()) {
        co_await engine::WaitRealSeconds{0.2};
        if (!seatRef) co_return;
        for (const auto& [from, to] : kept.moved) seatRef->startTask(seatRef->MoveLine(from, to));
    }

    // 10: the new phase, the statistics, the seat's total on the layout, the profile.
    if (tableRef) tableRef->SetTableValidBets(comeRoll, marker);
    setWinRate();
    if (CrapsPlayer3D* r = localRecord(); r && r->active && seatRef) r->totalBets = bookTotal(seatRef->betValue);
    finishSettlementAccount();
    ++ledger_.rounds;
    LocalPlayer::SaveLocalPlayer();
}

// ---- the money of a table left midway ----

void Craps_Offline3DController::startSettlementAccount(const rules::SettlementLists& kept) {
    const CrapsSeatBlock3D* seat = localSeat();
    const CrapsPlayer3D* record = localRecord();
    if (!seat || !record) return;
    const SettlementMoney money = settlementMoney(seat->betValue, kept);
    // Chips of a clear still flying home are on the seat's total but no longer in the book.
    const std::int64_t flyingHome = record->totalBets - bookTotal(seat->betValue);
    settling_ = true;
    owed_ = money.credit;
    onTableAfter_ = money.onTableAfter + flyingHome;
}

void Craps_Offline3DController::paid(std::int64_t amount) {
    ledger_.returned += amount;
    if (settling_) owed_ -= amount;
}

void Craps_Offline3DController::finishSettlementAccount() {
    settling_ = false;
    owed_ = 0;
    onTableAfter_ = 0;
    rollDice_.reset();
}

void Craps_Offline3DController::countCreditBack(std::int64_t amount) {
    ledger_.creditBack += amount;
    ledger_.returned += amount;
    lastVisit = ledger_;
}

void Craps_Offline3DController::countLevelUpBonus(std::int64_t bonus) { ledger_.bonuses += bonus; }

Craps_Offline3DController::ExitReckoning Craps_Offline3DController::reckonExit() {
    ExitReckoning r;
    const CrapsSeatBlock3D* seat = localSeat();
    const CrapsPlayer3D* record = localRecord();
    if (!record) return r;
    r.money.offTable = seat ? seat->availableMoney() : record->money;
    r.money.onTable = record->totalBets;
    if (settling_) {
        r.money.offTable += owed_;
        r.money.onTable = onTableAfter_;
        r.returned = owed_;
    } else if (rollDice_ && seat && dealer) {
        // The dice are chosen but not yet settled: the roll stands as it fell.
        Craps_Offline3DTable* t = table.get();
        if (t) dealer->SetCurrentTableSettings(t->isComeOutRoll, t->marker);
        const rules::SettlementLists kept = keptEntries(dealer->rollForPlayer(seat->betValue, rollDice_->dice1, rollDice_->dice2));
        const SettlementMoney settled = settlementMoney(seat->betValue, kept);
        const std::int64_t flyingHome = record->totalBets - bookTotal(seat->betValue);
        r.money.offTable += settled.credit;
        r.money.onTable = settled.onTableAfter + flyingHome;
        r.returned = settled.credit;
        for (const auto& [line, amount] : kept.lost) r.lost += seat->BetValue(line);
        for (const auto& [line, amount] : kept.won) r.winnings += amount - seat->BetValue(line);
    }
    return r;
}

void Craps_Offline3DController::sitDown() {
    // Saves during the visit store what leaving at that moment would give.
    engine::Ref<Craps_Offline3DController> self(this);
    CrapsGameVar::LogString("table: seated, balance " + std::to_string(LocalPlayer::balance()));
    LocalPlayer::seatedBalance = [self] {
        if (!self) return LocalPlayer::balance();
        const ExitMoney money = self->reckonExit().money;
        return money.offTable + money.onTable;
    };
}

ExitMoney Craps_Offline3DController::freezeForExit() {
    frozen_ = true;
    // From here the profile's balance is the one the exit hands over.
    LocalPlayer::seatedBalance = nullptr;
    DiceRoutine.stop();
    DiceRoutine = {};
    const ExitReckoning r = reckonExit();
    ledger_.returned += r.returned;
    ledger_.lost += r.lost;
    ledger_.winnings += r.winnings;
    settling_ = false;
    rollDice_.reset();
    lastVisit = ledger_;
    return r.money;
}

}  // namespace bs

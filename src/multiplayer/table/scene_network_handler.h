// The multiplayer table's link to the game server: the table's server messages, each applied at
// once to the table's model (seats, books, money, phase), with the seat objects animating after;
// every roll settled here for all four seats with the rules' dealer, and each seat's money
// compared with what the server says in "SYNC".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "multiplayer/table/round_recall.h"
#include "rules/dealer.h"
#include "table/round_tally.h"
#include "table/table_model.h"

namespace bs {

class Craps_SceneTable3D;
class Craps_SceneVar3D;
class Craps_SceneDealer3D;
class CrapsSeatBlock3D;
class CrapsPlayer3D;
struct SeatSettlement;

class Craps_SceneNetworkHandler3D : public engine::Behaviour<Craps_SceneNetworkHandler3D> {
public:
    static inline Craps_SceneNetworkHandler3D* instance = nullptr;
    // The frame tasks of the dice presentation and of the settlement now running.
    static inline engine::TaskHandle DiceRollRoutine;
    static inline engine::TaskHandle ResultRoutine;

    // Shows an interstitial ad; set by the run's services (none in a bare table).
    static inline std::function<void()> showInterstitial;

    static constexpr const char* kOwnSeatLost = "Your connection with server is lost,exiting back to lobby";
    static constexpr int kRoundsPerTableUpdate = 5;

    bool tableinfoRecieved = false;
    bool isHistoryLoaded = false;
    std::int32_t updatecallcount = 0;
    std::int32_t dice1 = 0, dice2 = 0;
    engine::Ref<engine::GameObject> NetGain;
    engine::Ref<engine::Text> NetGainText;

    engine::Ref<Craps_SceneTable3D> table;
    engine::Ref<Craps_SceneVar3D> seats;
    engine::Ref<Craps_SceneDealer3D> dealer;

    // ---- called by the table ----
    void CRAPS_BETLocal(const std::string& LINE, std::int32_t AMOUNT);
    void GetPlayerbetAndwin();
    void setWinRate();

    // ---- the server's messages ----
    void OnTableInfo(const std::string& raw);
    void OnTableUpdate(const std::string& raw);
    void OnPlayerJoined(const std::string& raw);
    void OnPlayerLeft(const std::string& raw);
    void OnRoundHistory(const std::string& raw);
    void OnRoundStarted(const std::string& raw);
    void OnCrapsClear(const std::string& raw);
    void OnRoundResult(const std::string& raw);
    void OnDiceRolled(const std::string& raw);
    void OnBetSuccess(const std::string& raw);
    void OnCrapsBet(const std::string& raw);
    void OnSync(const std::string& raw);
    // The player's last rounds, asked for from the history panel, each checked here.
    void OnRoundRecall(const std::string& raw);
    // The commitments and reveals this visit watched; a reveal that does not check out is logged.
    const WatchedRounds& watchedRounds() const { return watched_; }

    // The table as this client knows it (the seat table's model): changed only by the events
    // above and the local taps, each applied at once; the seat objects animate afterwards.
    // The seat table's model; an empty one while no seat table is open.
    const table::TableModel& model() const;
    table::TableModel& model();
    // What leaving now gives the local seat: its money and the chips it has on the layout.
    // Once the dice are out the server has settled the roll, so from "DICE_ROLLED" on these
    // are the seat's figures after that roll, before this table has shown it.
    std::int64_t seatMoney() const;
    std::int64_t seatBets() const;
    // Settled rolls, and those in which some seat's money after this client's own settlement
    // differed from the server's "SYNC" (the local seat's rounds apart).
    int settledRounds() const { return settledRounds_; }
    int syncMismatches() const { return syncMismatches_; }
    int localSyncMismatches() const { return localSyncMismatches_; }
    int syncsChecked() const { return syncsChecked_; }
    // Level-up bonuses paid during the visit. The server does not hold them (its SYNC would
    // take them off the seat), so they wait here and go to the profile with the seat's money.
    void addBonus(std::int64_t bonus) { bonuses_ += bonus; }
    std::int64_t bonuses() const { return bonuses_; }
    // The local seat's chips over the visit: booked, back into its money (wins with their
    // stakes, pushes, clears), the stakes of lost lines and the profit of won ones. The
    // level-up bonuses and the credit-back are kept apart (bonuses(), the scene manager).
    const VisitLedger& ledger() const { return ledger_; }
    // Stops the table taking the chips: the visit has been handed back to the profile.
    void standUp();
    bool standingUp() const { return stoodUp_; }

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // Settles the roll on the model, has the seats show it and ends the round; a failing step
    // of the showing (a sound, a save) ends the showing only.
    engine::Task settleRoll(bool comeRoll, int marker);
    engine::Task showSettlement(std::vector<SeatSettlement> shown, table::SettledSeat local);
    CrapsSeatBlock3D* seatView(int index) const;
    CrapsPlayer3D* seatRecord(int index) const;
    void showSeat(int index, bool shown);
    void toast(const std::string& text, float seconds) const;
    void sitDown();

    // The local seat as the server holds it between "DICE_ROLLED" and this table's settlement.
    void settleAhead();

    rules::Dealer dealer_;
    std::optional<table::SeatState> rolledSeat_;
    // A "DICE_ROLLED" came after the last table state: its "ROUND_RESULT" is settled here. A
    // table state that arrives once the dice are out (a reconnect, a resync) already holds the
    // server's settlement of that roll, which must not be settled a second time.
    bool rollToSettle_ = false;
    WatchedRounds watched_;
    bool localBetAccepted_ = false;
    bool stoodUp_ = false;
    // The money each seat should hold by this client's settlement of the last roll, and whose
    // seat it was; checked against the server's next "SYNC" of that player, and forgotten when
    // the seat changes hands first.
    std::array<std::int64_t, table::kSeatCount> expected_{};
    std::array<std::string, table::kSeatCount> expectedToken_{};
    std::array<bool, table::kSeatCount> expecting_{};
    bool roundMismatch_ = false;
    std::int64_t bonuses_ = 0;
    VisitLedger ledger_;
    int settledRounds_ = 0;
    int syncMismatches_ = 0;
    int localSyncMismatches_ = 0;
    int syncsChecked_ = 0;
};

}  // namespace bs

// The offline round driver: seats the player, keeps the phase, lets the house choose the dice
// when the roll button is pressed, has the scene present the roll, settles the seat's bets and
// opens the next round.
//
// Its operations carry the names of the game-server messages that drive the multiplayer table
// (ROUND_STARTED, DICE_ROLLED, ROUND_RESULT, CRAPS_BET, CRAPS_CLEAR, OnTableInfo); here they are
// local calls. It is the local house: it produces the table events a game server sends (seat
// taken, round started, bet placed, line cleared, dice rolled, seat settled, phase set), applies
// each to the table model at once and has the scene show it afterwards, the settlement through
// the presenter both tables share. Waits of the roll sequence count game time, those inside the
// settlement real time.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "offline/house_dice.h"
#include "rules/dealer.h"
#include "table/round_tally.h"
#include "table/table_model.h"

namespace bs {

class Craps_Offline3DTable;
class Craps_Offline3DSceneVar;
class Craps_Offline3DDealer;
class Craps_Offline3DBackgroundHandler;
class Craps_Offline3DManager;
class CrapsSeatBlock3D;
class CrapsPlayer3D;

// The chips of the seat when the table is left: held by the player, and still on the layout
// (to be credited back).
struct ExitMoney {
    std::int64_t offTable = 0;
    std::int64_t onTable = 0;
};

class Craps_Offline3DController : public engine::Behaviour<Craps_Offline3DController> {
public:
    static inline Craps_Offline3DController* instance = nullptr;

    static constexpr const char* kRoundStarted = "Round started.";
    static constexpr const char* kInvalidTestInput =
        "Given input was not integer number or valid number,making roll for 7";

    // A run with a fixed seed (tests, the autoplay) keeps its generator instead of reseeding it
    // from the clock when the table opens, so that it can be repeated.
    static inline bool keepRandomSeed = false;
    // The game-server connection (none yet: never open) and the interstitial ad request.
    static inline std::function<bool()> socketOpen;
    static inline std::function<void()> requestInterstitial;

    // ---- state ----
    bool IsComeout = true;
    int Marker = 0;
    std::vector<int> DiceNumCheck;
    engine::TaskHandle DiceRoutine;
    bool Istesting = false;
    engine::Ref<engine::GameObject> TestingPanel;
    engine::Ref<engine::InputField> Dice1Input, Dice2Input;
    engine::Ref<engine::GameObject> NetGain;
    engine::Ref<engine::Text> NetGainText;

    // ---- the scene around it ----
    engine::Ref<Craps_Offline3DTable> table;
    engine::Ref<Craps_Offline3DSceneVar> seats;
    engine::Ref<Craps_Offline3DDealer> dealer;
    engine::Ref<Craps_Offline3DBackgroundHandler> handler;
    engine::Ref<Craps_Offline3DManager> manager;

    // ---- bound to buttons and called by the table ----
    void RollDice();
    void CallFromtestPanel();
    void CRAPS_BET(const std::string& LINE, std::int32_t AMOUNT);
    void CRAPS_CLEAR(const std::string& LINE);
    void setWinRate();

    // ---- the steps of a visit ----
    void OnTableInfo(const std::string& name, const std::string& id, std::int64_t balance, std::int64_t level,
                     const std::string& fbid, std::int64_t avtarId);
    void ROUND_STARTED(bool comeRoll, int marker);
    void SetMarkerAt(int point);
    engine::Task DiceRollRoutine();
    void generatelist();
    engine::Task DICE_ROLLED(int DICE1, int DICE2);
    engine::Task ROUND_RESULT(bool COMEROLL, int MARKER, int dice1, int dice2);
    engine::Task ROUND_RESULT_LOCAL(bool comeRoll, int marker, int dice1, int dice2);

    // The dice of the next roll: the house's choice, then the test panel's faces in test mode.
    DicePair chooseDice();
    // The faces typed into the test panel, or 5 and 2 (with the toast) when they are not two
    // whole numbers from 1 to 6.
    static std::optional<DicePair> parseTestFaces(const std::string& first, const std::string& second);

    bool rollRunning() const { return DiceRoutine.running(); }
    // The seat's chips as the table closes. A roll whose dice are chosen counts, whether or
    // not its settlement has begun: an unsettled one is settled in the model and the roll stops
    // here.
    ExitMoney freezeForExit();
    // What leaving at this moment would give, changing nothing (a roll whose dice are chosen
    // counts as settled).
    ExitMoney exitMoney() const;
    const VisitLedger& ledger() const { return ledger_; }
    // The ledger of the last visit, kept after its scene has gone.
    static inline VisitLedger lastVisit;
    void countCreditBack(std::int64_t amount);
    void countLevelUpBonus(std::int64_t bonus);

    CrapsSeatBlock3D* localSeat() const;
    CrapsPlayer3D* localRecord() const;

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // Saves during the visit store exitMoney() from here on.
    void sitDown();
    void toast(const std::string& message, float seconds) const;
    // A roll's kept entries and what the table model made of them.
    struct Settlement {
        rules::SettlementLists kept;
        table::SettledSeat result;
    };
    Settlement settleRoll(int dice1, int dice2);
    // Settles the roll whose dice are chosen but not yet settled, as it fell; nothing without one.
    void settleChosenRoll();
    // A step of the round threw: the roll is settled if it was not (and counted if it was not),
    // the seat shows the model and the profile is saved; the round driver then opens the next round.
    void endFailedRound(std::exception_ptr failure, bool uncounted);
    // Opening the round failed part way: bets open and the buttons answer all the same.
    void reopenBets();
    void logAdvert();

    VisitLedger ledger_;
    // The dice of the roll in progress, from the choice until its settlement is in the model.
    std::optional<DicePair> rollDice_;
    bool frozen_ = false;
};

}  // namespace bs

// The table of a table scene: loads the table model and its layout, offers the chip and clear
// buttons, checks every tap on a betting spot and hands accepted bets and clears on, draws the
// chip stacks, bet boxes, OFF markers, the puck and the win labels. Craps_Offline3DTable and
// Craps_SceneTable3D are its two names.
//
// Hand-off hooks. The table does not know the round driver or the game-server session; they
// connect to these when their scene starts:
//   placeLocalBet(line, amount)  an accepted chip. Offline: Craps_Offline3DController's
//                                CRAPS_BET; multiplayer: the session's CRAPS_BETLocal. With no
//                                receiver, the table starts PlaceChip on the seat whose token
//                                is the player's server id itself.
//   clearLocalBet(line)          offline: the controller's CRAPS_CLEAR. With no receiver,
//                                ClearLine on that seat.
//   sendCrapsBet(line, amount),  multiplayer: send ZoRequest.CrapsBet (bet_name, bet_value;
//   sendCrapsClearBet(line)      chip_index 0) and ZoRequest.CrapsClearBet (bet_name).
//   clearsClosed(closed)         asked before a bet comes down: a round driver sets the flag
//                                while no bet may (offline, a roll whose dice are chosen; bets
//                                stay open while the camera turns to the throw).
//   onTableLoaded()              the 3D model is up: the scene raises its IsTableLoaded.
//   profitPop(line, text, seat, win)  the scene's win and push labels; with no receiver, the
//                                table shows "PUSH" or "$" + text at the line itself.
//   isExitPanelOpen(open)        the scene's exit dialog; taps on the layout wait while it or
//                                one of the statistics, other-player and rules panels shows.
// They are signals: a connection ends with the object that receives it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "table/bet_check.h"
#include "table/table_gui_layout.h"
#include "table/table_mode.h"
#include "table/table_model.h"

namespace Quillmarsh::Scripts {
class Craps_TableGUI;
}

namespace bs {

class CrapsSeatBlock3D;
class CrapsSeatTable3D;
class CrapsPlayer3D;

// The drawn state of one seat's stack on one line.
struct Bet3DStruct {
    engine::Vec3 linePosition;  // the stack's base, world
    std::vector<engine::Ref<engine::GameObject>> lineChips;  // bottom first
    engine::Ref<engine::GameObject> BetDisplayBox;
    engine::Ref<engine::GameObject> Offmarker;
    engine::Ref<engine::GameObject> lineImage;  // not used
};

// Offsets in the drawing space of `Layer`.
inline constexpr float kChipStep = 0.00124f;              // one chip higher in a stack
inline constexpr int kMaxDrawnChips = 10;                 // later chips change amounts only
// A stack's amount tag lies flat beside its top chip (this is the offset to the right; it goes
// left of a chip that sits left of its spot's middle): the spots print their names in their
// middle and odds stacks lie in front of their line's, so neither is covered.
inline constexpr engine::Vec3 kBetBoxOffset{0.0158f, 0.001f, 0};
inline constexpr float kBetBoxBehind = 0.0106f;      // a thin spot's tag: behind the chip instead,
inline constexpr float kBetBoxBehindLift = 0.0065f;  // as high as the rail's top
inline constexpr float kThinSpot = 120;          // spots lower than this (reference units) are thin
inline constexpr float kOffMarkerLift = 0.0017f;
// `Layer` and the seats' flight layers draw at this scale, so the stacking offsets above give
// chips of a sensible size on the 6 x 3 felt.
inline constexpr float kChipSpaceScale = 16.0f;

using table::kNotEnoughChips;

// How a settled bet's spot is marked on the felt.
enum class SpotMark { Won, Lost };

class CrapsTable3D : public engine::Component {
public:
    using Region = Quillmarsh::Scripts::Craps_VirtualButtonObject;

    // ---- round state ----
    // Bets open and the phase are the table model's (the seat table holds it); the table shows
    // them.
    bool canBet() const;
    void setCanBet(bool open);
    bool isComeOutRoll() const;
    int marker() const;
    bool showbetbox = false;
    bool clearing = false;
    std::int32_t selectedChipValue = 0;
    std::string previousChip = "lowChipValue";
    engine::Ref<engine::GameObject> Previouschip;
    bool ToggeleClearBtn = true;
    // The layout has been read (both tables keep it; the multiplayer seats wait for it).
    bool isTableLoaded = false;

    // ---- layout maps ----
    std::map<std::string, std::vector<Region*>, std::less<>> lineButtonList;
    std::map<std::string, engine::Vec3, std::less<>> linePosition;
    std::map<std::string, Bet3DStruct, std::less<>> tableBets;
    std::map<std::string, engine::Vec3, std::less<>> onMarkerPosDict;
    std::vector<engine::Ref<engine::GameObject>> FactorObjects;

    // ---- templates and scene objects ----
    engine::Ref<engine::GameObject> BetPlaceDisplyPrefab, BetAnimatePrefab, OFFMarkerPrefab;
    std::array<engine::Ref<engine::GameObject>, 12> ChipStacks;
    engine::Ref<engine::GameObject> Layer, chipSelector, clear_msg, mainChipsButtonsRoot;
    engine::Ref<engine::Image> clearButtonimage;
    std::array<std::string, 2> ClearSprite{"table/clear_off", "table/clear_on"};
    engine::Ref<engine::GameObject> Statspanel, OtherPlayerPanel, RulesPanel, loadingScreen;
    std::vector<engine::Ref<engine::GameObject>> TableObjects;  // table model templates
    std::vector<std::string> FloorMaterials;
    engine::Ref<engine::GameObject> floor;  // shows FloorMaterials[floorIndex()]
    engine::Ref<engine::GameObject> tableModelParent;  // where the loaded model goes
    engine::Ref<engine::GameObject> onMarker, offMarker, onMarkParent;
    engine::Ref<engine::GameObject> toastPanel;
    // Multiplayer: the server bots' pictures; their names serve as the bots' display names.
    std::vector<std::string> botImages;
    std::vector<std::string> botNamesUnconverted;

    // ---- hand-off hooks (see the top of this file) ----
    // Each connection ends with its receiver: connect with the receiving component.
    engine::Signal<const std::string& /*line*/, std::int32_t /*amount*/> placeLocalBet;
    engine::Signal<const std::string& /*line*/> clearLocalBet;
    engine::Signal<const std::string& /*line*/, std::int32_t /*amount*/> sendCrapsBet;
    engine::Signal<const std::string& /*line*/> sendCrapsClearBet;
    engine::Signal<bool& /*closed*/> clearsClosed;
    engine::Signal<> onTableLoaded;
    engine::Signal<const std::string& /*line*/, const std::string& /*text*/, int /*seat*/, bool /*win*/> profitPop;
    // Asked before a tap is taken: a receiver sets the flag while its dialog shows.
    engine::Signal<bool& /*open*/> isExitPanelOpen;

    TableMode mode() const { return mode_; }
    // The loaded model's hit-testing layer; null until the model is up.
    Quillmarsh::Scripts::Craps_TableGUI* tableGUI() const;
    int tableModelIndex() const { return tableModelIndex_; }
    int floorIndex() const { return floorIndex_; }

    // ---- phase and line states ----
    void SetTableValidBets(bool comeOutRoll, int marker);
    void SetLineActiviy(std::string_view line, bool active, bool dontindicate);
    void SetMarkerPos(int point);
    engine::Vec3 GetOnMarkPos(int num) const;
    static std::string CorrectLine(std::string_view line, int playerIndex);
    std::optional<engine::Vec3> LinePosition(std::string_view line, int playerIndex) const;
    std::optional<engine::Vec3> LinePosition(std::string_view line, std::string_view token) const;

    // ---- chips and taps ----
    void setChipVlues();
    void OnChipClick(engine::GameObject* chip, const std::string& chipName);
    void ResetChipSelection();
    void OnLineClicked(Region& region);
    void OnLineClearClicked(std::string line);
    // The line a tap in clear mode on `spot` takes down now (odds before their line, no line bet
    // once the point is set); empty when it takes nothing down.
    std::string clearTarget(std::string spot) const;
    // One chip on a spot as a tap puts it there: the table's check, its refusal message, the
    // hand-off (and at an online table the message to the server). True when it was booked.
    bool betChip(const std::string& tapped, std::int64_t chip);

    // ---- betting tools (betting_tools.cpp) ----
    // A chip the player put down this round: the spot tapped, the line it went on, its value.
    struct PlacedChip {
        std::string tapped, booked;
        std::int32_t chip = 0;
    };
    std::vector<PlacedChip> roundChips;      // this round's still on the table, in order
    std::vector<PlacedChip> lastRoundChips;  // the round before's, kept when bets closed
    // Each does what the same taps would do, or nothing with the table's message, and returns
    // what it did (chips placed, a chip taken back, lines cleared). At an online table every
    // chip goes to the server as one chip value.
    int RepeatLastBets();
    bool UndoLastChip();
    int ClearAllBets();
    // The local seat's line came down (a clear, the server's echo of one): its chips of this
    // round are no longer on the table.
    void localLineTakenDown(const std::string& line);
    // One chip of the local seat's on `line` was taken back by the server: the round forgets it.
    void localChipTakenBack(const std::string& line, std::int32_t chip);
    // What the round's chips still on the table weigh towards the level: it is added to the
    // level progress when bets close on them.
    int roundProgress() const;

    static constexpr const char* kClosedLinesSkipped = "Bets on closed lines were not repeated";
    static constexpr const char* kCannotTakeBack = "This chip can't be taken back";

    // ---- drawing ----
    void SetLineBet(std::string_view lineName, std::int64_t betValue, engine::GameObject* chip, std::int64_t chipValue,
                    bool isLocal, int playerIndex, bool ShowBet, bool addUniqChip = false);
    // The local seat's amount tag on a stack drawn without a chip being placed (a restored bet,
    // a chip taken back, a come bet moved to its number).
    void ShowBetTag(std::string_view lineName, std::int64_t betValue, int playerIndex);
    void BetAnimation(std::string_view key, std::int64_t betValue, engine::Vec3 position, engine::GameObject* box);
    engine::Task AnimateBetBox(engine::GameObject* obj, bool forwinfactor);
    void ShowWinFactorAtLine(std::string_view lineName, const std::string& winfactor, int playerIndex);
    // The scene's label for a line: "PUSH" for any case of "push", otherwise "$" + text.
    void showProfitPop(const std::string& line, const std::string& txtInfo, int index, bool win);
    void resetTable();
    // Marks the spots of `lines` (book keys) for a moment after a settlement; SpotMarks holds the
    // marks still shown.
    void markSpots(const std::vector<std::string>& lines, SpotMark kind);
    std::string spotOfLine(std::string_view line) const;
    std::vector<engine::Ref<engine::GameObject>> SpotMarks;

    // ---- seats ----
    CrapsSeatTable3D* seatTable() const;
    // The table model of the scene; null while no seat table is open.
    table::TableModel* model() const;
    CrapsSeatBlock3D* seat(int index) const;
    CrapsPlayer3D* localRecord() const;
    std::int32_t localBet(std::string_view line) const;

    // The table of a mode's scene, or null while none is open.
    static CrapsTable3D* of(TableMode mode);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

protected:
    explicit CrapsTable3D(TableMode mode) : mode_(mode) {}
    virtual void registerInstance(bool on) = 0;

private:
    engine::Task loadTableModel();
    void readLayout();
    void readPuckPositions();
    void placeLocal(const std::string& line, std::int32_t amount);
    void clearLocal(const std::string& line);
    bool panelsBlockTaps() const;
    void showRefusal(table::BetRefusal refusal);
    Bet3DStruct* stackForLineState(std::string_view line);
    engine::Vec3 toLayer(engine::Vec3 world) const;
    engine::Vec3 topChipLocal(const Bet3DStruct& stack) const;
    // The stack's amount tag, beside its top chip on the side away from the middle of the
    // line's spot (where the spot prints its name).
    engine::GameObject* replaceBetBox(Bet3DStruct& stack, const std::string& text, std::string_view lineName);
    void removeOffMarker(Bet3DStruct& stack);
    engine::Task fadeSpotMark(engine::Ref<engine::GameObject> mark);
    void rememberChip(const std::string& tapped, const std::string& booked, std::int32_t chip);
    bool toolsMayAct();
    // Whether a bet may come down now; if not, says so.
    bool clearsOpen();
    // Bets closed on the round's chips: what stays on the table is counted and kept for REPEAT.
    void closeRound();
    // `amount` as chips of the table's values, largest first; none when no sum of them makes it.
    std::optional<std::vector<std::int32_t>> inChipValues(std::int64_t amount) const;
    // The chips that stay on a line an UNDO takes down, put back one by one as taps.
    void putBack(const std::string& tapped, const std::vector<std::int32_t>& chips);
    engine::Task putBackAfterClear(std::string tapped, PlacedChip undone, std::vector<std::int32_t> chips);
    bool replaying_ = false;
    // The line an UNDO is taking down to put back the chips that stay: its chips of this round
    // keep their places in roundChips.
    std::string undoLine_;
    bool betsWereOpen_ = false;

    TableMode mode_;
    int tableModelIndex_ = 0;
    int floorIndex_ = 0;
    engine::Ref<engine::GameObject> loadedModel_;
    engine::Connection tapConnection_;
};

// The offline table, with the house counters of the offline round driver.
class Craps_Offline3DTable final : public CrapsTable3D {
public:
    static inline Craps_Offline3DTable* instance = nullptr;

    // Rolls since the seat last won a line, rolls on which it lost one, and whether the
    // current roll paid at least one line.
    int interim_rounds = 0;
    int loseCounter = 0;
    bool win = false;
    // For each one-roll, hardway and big 6/8 line, every pair of faces on which it wins.
    std::map<std::string, std::vector<std::pair<int, int>>, std::less<>> RiggList;

    Craps_Offline3DTable() : CrapsTable3D(TableMode::Offline) {}
    std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Craps_Offline3DTable>(*this); }

    using CrapsTable3D::SetLineActiviy;
    // The offline form also takes the marker, which it ignores.
    void SetLineActiviy(std::string_view line, bool active, int marker, bool dontindicate);

    // The house's part, defined with the offline house (src/offline): FillRigList is run by the
    // offline round driver when the scene is made.
    void FillRigList();
    // The favour path's dice: one of the seat's qualifying lines made to win, or 1 and 1.
    void GetDice(int& dice1, int& dice2);

    void awake() override;

protected:
    void registerInstance(bool on) override;
};

// The multiplayer table.
class Craps_SceneTable3D final : public CrapsTable3D {
public:
    static inline Craps_SceneTable3D* instance = nullptr;

    Craps_SceneTable3D() : CrapsTable3D(TableMode::Multiplayer) {}
    std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Craps_SceneTable3D>(*this); }

    // The multiplayer table's name for ShowWinFactorAtLine.
    void SHowWinFactorAtLine(std::string_view lineName, const std::string& winfactor, int playerIndex) {
        ShowWinFactorAtLine(lineName, winfactor, playerIndex);
    }

protected:
    void registerInstance(bool on) override;
};

}  // namespace bs

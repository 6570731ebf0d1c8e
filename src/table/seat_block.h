// A seat object: the view of one seat of the table model. It draws the player's panel and flies
// chips between the player, the lines and the dealer. Craps_Offline3DPlayer and
// Craps_ScenePlayerBlock3D are its two names.
//
// The seat's record and bet book are the table model's (seat table). The operations that start
// a change (PlaceChip, ClearLine, ImmediatelySetLine, ImmediatelyClearChips, UndoChip, Settle)
// apply its event to the model at once and then animate; WinLine, LoseLine and MoveLine animate
// a settlement the model already holds, with the amounts Settle returned.
//
// The chip-flow operations are frame tasks. A caller that must wait for one awaits it inside
// its own task (co_await seat->WinLine(...)); a caller that only starts one hands it to the
// seat: seat->startTask(seat->LoseLine(...)), so the flight ends with the seat.
//
// Money: the model takes a placed chip from `money` at once, so every check sees it. The panel
// shows the chips travelling as the player's until they arrive: shownMoney() counts a placed
// chip as held until it lands, and a clear, win or push as not yet held until its chips are
// home.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "rules/bet_book.h"
#include "table/craps_player_3d.h"
#include "table/table_mode.h"
#include "table/table_model.h"

namespace bs {

class CrapsTable3D;
class CrapsSeatTable3D;

class CrapsSeatBlock3D : public engine::Component {
public:
    int index = 0;

    // Panel widgets.
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> nameText, levelText, moneyText, totalWinsText, totalbetsText;
    engine::Ref<engine::GameObject> betBox, Winbox, Adminbox, winframe;
    // The seat's panel on the interface, shown and hidden with the seat object.
    engine::Ref<engine::GameObject> panel;

    // Places: where the seat's chips leave and arrive, the dealer's rack for the seat, the
    // parent of flying chips and the parent of paid chip stacks.
    engine::Ref<engine::GameObject> PlayerPosObject, chipsStack, animationLayer, winStackHolder;

    // Chip templates: [0] to [3] the local player's chips by denomination, [4] everyone else's.
    std::array<engine::Ref<engine::GameObject>, 5> playerUniqueChips;
    engine::Ref<engine::GameObject> emptyChip;

    float chipspeed = 4;
    std::string winStackAnimParam = "WinStack";
    std::string winStackIPadAnimParam = "WinStack IPad";
    bool winStackIPad = false;
    engine::Ref<engine::Animator> winStackAnimator;

    bool imageDownloaded = false;
    bool UpdateOnce = false;

    // The scene's built-in avatar pictures, by avatar index.
    std::vector<std::string> avatarSprites;
    // The social-network picture last downloaded for the seat (encoded image bytes).
    std::string avatarPicture;

    // The seat's chips now flying to a line (already off the model's money), and chips the model
    // has paid back that are still on their way home.
    std::int64_t chipsInFlight = 0;
    std::int64_t chipsComingHome = 0;

    TableMode mode() const { return mode_; }
    bool isLocal() const { return index == 0; }

    // The seat's record in the seat table; null when no seat table is open.
    CrapsPlayer3D* record() const;
    CrapsTable3D* table() const;
    CrapsSeatTable3D* seatTable() const;
    table::TableModel* model() const;
    // What the seat may stake: the model's money.
    std::int64_t availableMoney() const;
    // What the panel shows: the money with the chips still travelling.
    std::int64_t shownMoney() const;
    // The local seat's panel counts winnings up as they arrive: what it still has to count.
    std::int64_t countingUp() const { return countUpLeft_; }
    // How long the panel takes to count in what arrives at once.
    static constexpr double kCountUpSeconds = 0.8;

    // The seat's bet book (the model's; empty while no seat table is open).
    const rules::BetBook& betValue() const;
    // What the layout shows of a line now: a line being paid, taken or moved shows its chips
    // until its animation takes them, however the model already stands.
    std::int32_t shownBet(std::string_view line) const;
    std::int32_t BetValue(std::string_view line) const;
    std::int32_t GetBetValueForLine(std::string_view line) const { return BetValue(line); }
    const rules::BetBook& GetBetDict() const { return betValue(); }

    engine::GameObject* GetChipObject(std::int64_t value) const;
    // One of the table's twelve stack templates by amount: 20 -> 1, up to 30 -> 2, 31-40 -> 3,
    // 50-99 -> 4, then one template per band up to 1200 and more -> 11. Amounts from 41 to 49
    // fall between the bands and take the fall-back, template 11.
    engine::GameObject* GetChipStackObject(std::int64_t amount) const;
    static int chipStackTemplateIndex(std::int64_t amount);

    engine::Task PlaceChip(std::string line, std::int32_t chipValue);
    engine::Task ClearLine(std::string line);
    // A booked chip taken back (refused or corrected by the game server): the model gives the
    // chips back and the line is drawn again with what it still holds.
    void UndoChip(const std::string& line, std::int32_t amount);

    // Applies a settlement of this seat (kept entries) to the model and counts what it pays as
    // coming home; the returned stakes go to WinLine, LoseLine and MoveLine.
    table::SettledSeat Settle(const rules::SettlementLists& kept);
    // A won line: `amount` paid (stake included) for `stake`. `moveChip` changes nothing; the
    // offline round driver passes it.
    engine::Task WinLine(std::string line, std::int64_t amount, std::int64_t stake, bool moveChip = false);
    // A lost line of `amount`.
    engine::Task LoseLine(std::string line, std::int64_t amount);
    // `amount` pushed back to "player", or moved to another line.
    engine::Task MoveLine(std::string from, std::string to, std::int64_t amount);
    // Books `amount` on a line without touching money (a restored table state) and draws it.
    engine::Task ImmediatelySetLine(std::string line, std::int32_t amount);
    engine::Task EnableChips();
    engine::Task ImmediatelyClearChips();
    // After a round whose showing broke off (a step of it failed): the seat shows the model as
    // it stands, every line drawn with what it holds and nothing on its way home.
    void showModel();
    // Multiplayer: after a seat has been paid, plays the win-stack animation and sweeps the
    // paid stacks away.
    engine::Task WinStackAnimRoutine();

    void activateBlockObject();
    void deactivateBlockObject();
    void ResetImAGE();
    void SetAdmintag(const std::string& privateroomname);

    // The frame task that fetches the seat's avatar picture.
    engine::Task LoadProfilePicture();

    void update() override;

protected:
    explicit CrapsSeatBlock3D(TableMode mode) : mode_(mode) {}

private:
    std::int64_t countUpLeft_ = 0;
    double countUpRate_ = 0;  // chips a second
    // The panel's money text this frame, counting up what has just come home.
    std::string countedMoneyText();
    friend struct ChipInFlight;
    friend struct ChipsComingHome;
    void clearPicture();
    void drawLine(const std::string& line, std::int32_t amount);
    // Draws a line as one chip of its book amount; the multiplayer seat waits for the layout.
    engine::Task drawWhenShown(std::string line);
    void forgetChipsInFlight();
    // Chips flying to `line` will not land; what they amount to, no longer counted in flight.
    std::int64_t forgetFlightsTo(const std::string& line);
    // The world position of a line's stack for this seat, if the layout has one.
    std::optional<engine::Vec3> linePos(std::string_view line) const;
    engine::Vec3 worldOf(const engine::Ref<engine::GameObject>& place) const;
    engine::GameObject* makeFlying(engine::GameObject* templ, engine::GameObject* parent, double lifetime) const;
    void clearDrawnChips(std::string_view line);
    void showProfit(const std::string& line, const std::string& text, bool win);
    void playClip(std::string_view clip) const;
    std::string displayName(const CrapsPlayer3D& r) const;

    TableMode mode_;
    rules::BetBook shownBook_;
    // Raised whenever the book is emptied at once, so that chips still flying to it do not land.
    std::uint64_t flightGeneration_ = 0;
    // Raised whenever one line is emptied at once (a clear, a chip taken back), for the same end;
    // and what is flying to each line.
    std::map<std::string, std::uint64_t, std::less<>> lineFlights_;
    std::map<std::string, std::int64_t, std::less<>> inFlightTo_;
    // Raised with every avatar request, so that a late reply to an older one is dropped.
    std::uint64_t pictureRequest_ = 0;
};

// The offline table's seat object (seat 0, the local player).
class Craps_Offline3DPlayer final : public CrapsSeatBlock3D {
public:
    Craps_Offline3DPlayer() : CrapsSeatBlock3D(TableMode::Offline) {}
    std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Craps_Offline3DPlayer>(*this); }
};

// A multiplayer table's seat object (seats 0 to 3).
class Craps_ScenePlayerBlock3D final : public CrapsSeatBlock3D {
public:
    Craps_ScenePlayerBlock3D() : CrapsSeatBlock3D(TableMode::Multiplayer) {}
    std::unique_ptr<engine::Component> clone() const override {
        return std::make_unique<Craps_ScenePlayerBlock3D>(*this);
    }
};

}  // namespace bs

// A seat object: one player's panel at the table, the seat's bet book and the chip flow between
// the player, the lines and the dealer. Craps_Offline3DPlayer and Craps_ScenePlayerBlock3D are
// its two names.
//
// The chip-flow operations are frame tasks. A caller that must wait for one awaits it inside
// its own task (co_await seat->WinLine(...)); a caller that only starts one hands it to the
// seat: seat->startTask(seat->LoseLine(...)), so the flight ends with the seat.
//
// Money: `money` on the record drops only when a placed chip lands, a quarter of a second after
// the tap. Chips still in flight are counted in `chipsInFlight`, and every money check (the
// table's and PlaceChip's own) uses availableMoney() = money - chipsInFlight, so quick taps can
// never put more on the table than the seat holds.
#pragma once

#include <array>
#include <cstdint>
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

namespace bs {

class CrapsTable3D;
class CrapsSeatTable3D;

class CrapsSeatBlock3D : public engine::Component {
public:
    int index = 0;
    rules::BetBook betValue;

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

    // The amount of the seat's chips now flying to a line and not yet taken from its money.
    std::int64_t chipsInFlight = 0;

    TableMode mode() const { return mode_; }
    bool isLocal() const { return index == 0; }

    // The seat's record in the seat table; null when no seat table is open.
    CrapsPlayer3D* record() const;
    CrapsTable3D* table() const;
    CrapsSeatTable3D* seatTable() const;
    std::int64_t availableMoney() const;

    std::int32_t BetValue(std::string_view line) const;
    std::int32_t GetBetValueForLine(std::string_view line) const { return BetValue(line); }
    rules::BetBook& GetBetDict() { return betValue; }

    engine::GameObject* GetChipObject(std::int64_t value) const;
    // One of the table's twelve stack templates by amount: 20 -> 1, up to 30 -> 2, 31-40 -> 3,
    // 50-99 -> 4, then one template per band up to 1200 and more -> 11. Amounts from 41 to 49
    // fall between the bands and take the fall-back, template 11.
    engine::GameObject* GetChipStackObject(std::int64_t amount) const;
    static int chipStackTemplateIndex(std::int64_t amount);

    engine::Task PlaceChip(std::string line, std::int32_t chipValue);
    engine::Task ClearLine(std::string line);
    // `moveChip` changes nothing; the offline round driver passes it.
    engine::Task WinLine(std::string line, std::int64_t amount, bool moveChip = false);
    engine::Task LoseLine(std::string line, std::int64_t amount);
    engine::Task MoveLine(std::string from, std::string to);
    engine::Task ImmediatelySetLine(std::string line, std::int32_t amount);
    engine::Task EnableChips();
    engine::Task ImmediatelyClearChips();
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
    friend struct ChipInFlight;
    void clearPicture();
    void forgetChipsInFlight();
    // The world position of a line's stack for this seat, if the layout has one.
    std::optional<engine::Vec3> linePos(std::string_view line) const;
    engine::Vec3 worldOf(const engine::Ref<engine::GameObject>& place) const;
    engine::GameObject* makeFlying(engine::GameObject* templ, engine::GameObject* parent, double lifetime) const;
    void clearDrawnChips(std::string_view line);
    void showProfit(const std::string& line, const std::string& text, bool win);
    void playClip(std::string_view clip) const;
    std::string displayName(const CrapsPlayer3D& r) const;

    TableMode mode_;
    // Raised whenever the book is emptied at once, so that chips still flying to it neither
    // land nor take money.
    std::uint64_t flightGeneration_ = 0;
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

// The chip buttons, clear mode, and a tap on a betting spot: the table model's check of the chip
// (validateBet) and the message of its refusal.
#include <algorithm>
#include <array>
#include <limits>

#include "engine/engine.h"
#include "profile/craps_game_var.h"
#include "profile/money_text.h"
#include "table/craps_table.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_feedback.h"
#include "table/table_gui_layout.h"

namespace bs {
namespace {

constexpr std::array<const char*, 4> kChipLabels = {"lowChipValue", "midLowChipValue", "midHighChipValue",
                                                     "highChipValue"};

std::int32_t chipAt(std::size_t i) {
    const std::int64_t v = CrapsGameVar::ChipValue[i];
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

bool shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

void setShown(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->setActive(on);
}

}  // namespace

void CrapsTable3D::setChipVlues() {
    engine::GameObject* root = mainChipsButtonsRoot.get();
    if (!root) return;
    for (int i = 0; i < root->childCount(); ++i) {
        engine::GameObject* button = root->child(i);
        engine::GameObject* label = button->child(0);
        if (!label) continue;
        const std::string& name = button->name;
        if (name != "clear" && name != "done" && name != "ChipSelector" && i < 4)
            if (auto* text = label->get<engine::Text>()) text->text = ToKMB(CrapsGameVar::ChipValue[static_cast<std::size_t>(i)]);
        if (name != "done")
            if (auto* b = button->get<engine::Button>()) {
                // Built again with every new set of chip values, so one tap never runs twice.
                b->removeAllListeners();
                engine::Ref<engine::GameObject> target(button);
                const std::string chipName = label->name;
                b->addListener([this, target, chipName] {
                    if (target) OnChipClick(target.get(), chipName);
                });
            }
        if (label->name == "lowChipValue") Previouschip = button;
    }
    selectedChipValue = chipAt(0);
}

void CrapsTable3D::OnChipClick(engine::GameObject* chip, const std::string& chipName) {
    tableClip("buttonclick");
    clearing = chipName == clearChipName(mode_);
    auto clearPicture = [&](int i) {
        if (engine::Image* img = clearButtonimage.get()) img->sprite = ClearSprite[static_cast<std::size_t>(i)];
    };

    if (clearing) {
        if (ToggeleClearBtn) {
            clearPicture(1);
            selectedChipValue = -1;
            ToggeleClearBtn = false;
            setShown(chipSelector, false);
            if (canBet()) setShown(clear_msg, true);
            return;
        }
        ToggeleClearBtn = true;
        setShown(chipSelector, true);
        if (canBet()) setShown(clear_msg, false);
        clearPicture(0);
        // Leaving clear mode chooses the last chip again.
        if (engine::GameObject* previous = Previouschip.get()) OnChipClick(previous, previousChip);
        else clearing = false;
        return;
    }

    ToggeleClearBtn = true;
    setShown(clear_msg, false);
    if (engine::GameObject* ring = chipSelector.get()) {
        ring->setActive(true);
        if (chip) ring->setWorldPosition(chip->worldPosition());
    }
    clearPicture(0);
    Previouschip = chip;
    selectedChipValue = chipAt(0);
    for (std::size_t i = 0; i < kChipLabels.size(); ++i)
        if (chipName == kChipLabels[i]) {
            previousChip = chipName;
            selectedChipValue = chipAt(i);
        }
}

void CrapsTable3D::ResetChipSelection() {
    if (!previousChip.empty() && Previouschip) OnChipClick(Previouschip.get(), previousChip);
}

bool CrapsTable3D::panelsBlockTaps() const {
    // A tap on the felt under an open panel or the exit dialog is not meant for the table.
    bool exitOpen = false;
    isExitPanelOpen.emit(exitOpen);
    return shown(Statspanel) || shown(OtherPlayerPanel) || shown(RulesPanel) || exitOpen;
}

void CrapsTable3D::showRefusal(table::BetRefusal refusal) {
    const std::string_view text = table::refusalText(refusal);
    if (text.empty()) {
        // The layout lets no tap through on a closed line; one that gets here is only logged.
        CrapsGameVar::LogString("bet refused: " + std::string(table::refusalName(refusal)));
        return;
    }
    tableToast(std::string(text), table::refusalSeconds(refusal), toastPanel.get());
}

void CrapsTable3D::OnLineClicked(Region& region) {
    if (panelsBlockTaps()) return;
    const table::TableModel* m = model();
    if (!m || !localRecord()) return;
    const std::string& tapped = region.name();
    const std::int64_t chip = selectedChipValue;
    const bool multiplayer = isMultiplayer(mode_);

    // The multiplayer table tells a seat out of chips before anything else, clear mode included.
    if (multiplayer && m->outOfChips(0, chip)) tableDialog(kNotEnoughChips);
    if (clearing) {
        tableClip("betsound");
        OnLineClearClicked(tapped);
        return;
    }
    betChip(tapped, chip);
}

bool CrapsTable3D::betChip(const std::string& tapped, std::int64_t chip) {
    const table::TableModel* m = model();
    if (!m || !localRecord()) return false;
    const bool multiplayer = isMultiplayer(mode_);
    const table::BetCheck check = m->validateBet(0, tapped, chip);
    if (!multiplayer && check.outOfChips) tableDialog(kNotEnoughChips);
    using table::BetRefusal;
    switch (check.refusal) {
        case BetRefusal::NoSeat:
        case BetRefusal::BetsClosed:
        case BetRefusal::LineClosed:
        case BetRefusal::TableLimit:
            showRefusal(check.refusal);
            return false;
        default: break;
    }
    // The sound plays for every tap that got past the table limit, as the chip is reached for.
    tableClip("betsound");
    if (check.refusal == BetRefusal::MaxOdds) {
        showRefusal(check.refusal);
        return false;
    }
    if (check.refusal == BetRefusal::NotEnoughMoney) {
        showRefusal(check.refusal);
    } else if (check.accepted()) {
        const auto amount = static_cast<std::int32_t>(chip);
        placeLocal(check.line, amount);
        if (multiplayer) {
            if (!sendCrapsBet.empty()) sendCrapsBet.emit(check.line, amount);
            else CrapsGameVar::LogString("no game-server session to send the bet on " + check.line);
        }
        // It counts towards the level if it is still on the table when bets close.
        rememberChip(tapped, check.line, amount);
    }
    return check.accepted();
}

std::string CrapsTable3D::clearTarget(std::string line) const {
    // A side strip's chips are its main line's.
    if (line == "passlineside") line = "passline";
    else if (line == "dontpasslineside") line = "dontpassline";
    if (localBet(line) <= 0) return {};
    // Odds come down first; a line bet stays once the point is set.
    if (line == "passline" || line == "dontpassline") {
        const std::string odds = line + "odds";
        if (localBet(odds) > 0) return odds;
        if (marker() != 0) return {};
    }
    return line;
}

void CrapsTable3D::OnLineClearClicked(std::string spot) {
    const std::string line = clearTarget(std::move(spot));
    if (line.empty() || !clearsOpen()) return;
    // The round's chips on the line are forgotten when it actually comes down.
    if (isMultiplayer(mode_)) {
        if (!sendCrapsClearBet.empty()) sendCrapsClearBet.emit(line);
        else CrapsGameVar::LogString("no game-server session to clear the bet on " + line);
        return;
    }
    clearLocal(line);
}

}  // namespace bs

// Which lines take chips in each phase, their OFF markers, the point puck and where each
// seat's chips of a line stack.
#include "engine/engine.h"
#include "profile/craps_game_var.h"
#include "rules/line_keys.h"
#include "rules/open_lines.h"
#include "table/craps_table.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_gui_layout.h"

namespace bs {

// Builds a key from a line name and a seat, and finds both the chip position and the bet stack of
// that seat under it. SetTableValidBets drives the rest: it stores the new phase in the model,
// opens or closes each group of lines through SetLineActiviy, and lets SetMarkerPos place the puck
// last. SetLineActiviy shows the result on the one stack that stackForLineState picks. The odds
// lines are decided from the bets held at that moment, so bets must be settled before the phase is
// set.
std::string CrapsTable3D::CorrectLine(std::string_view line, int playerIndex) {
    return rules::CorrectLine(line, playerIndex);
}

// An unknown key is logged and gives nullopt, so callers must be ready for a line without a
// position.
std::optional<engine::Vec3> CrapsTable3D::LinePosition(std::string_view line, int playerIndex) const {
    const std::string key = CorrectLine(line, playerIndex);
    if (const auto it = linePosition.find(key); it != linePosition.end()) return it->second;
    CrapsGameVar::LogString("DICT ERROR AT LINE: " + key);
    CrapsGameVar::LogString(std::to_string(playerIndex));
    CrapsGameVar::LogString(key);
    return std::nullopt;
}

std::optional<engine::Vec3> CrapsTable3D::LinePosition(std::string_view line, std::string_view token) const {
    int seatIndex = 0;
    if (isMultiplayer(mode_)) {
        const CrapsSeatTable3D* seats = seatTable();
        seatIndex = seats ? seats->Token2Index(token) : -1;
    }
    return LinePosition(line, seatIndex);
}

Bet3DStruct* CrapsTable3D::stackForLineState(std::string_view line) {
    if (!isMultiplayer(mode_)) {
        const auto it = tableBets.find(CorrectLine(line, 0));
        return it == tableBets.end() ? nullptr : &it->second;
    }
    // The tallest stack among the seats shows the line's state; the lowest seat wins a tie.
    Bet3DStruct* chosen = nullptr;
    for (int i = 0; i < CrapsSeatTable3D::kSeatCount; ++i) {
        const auto it = tableBets.find(CorrectLine(line, i));
        if (it == tableBets.end() || it->second.lineChips.empty()) continue;
        // Stacks of 2, 3 and 3 chips at seats 0, 1 and 2 choose seat 1, because an equal height
        // does not replace the earlier choice.
        if (!chosen || it->second.lineChips.size() > chosen->lineChips.size()) chosen = &it->second;
    }
    return chosen;
}

void CrapsTable3D::removeOffMarker(Bet3DStruct& stack) {
    if (engine::GameObject* off = stack.Offmarker.get()) {
        off->localPosition = {};
        engine::destroy(off);
    }
    stack.Offmarker = {};
}

// `dontindicate` only holds back a new OFF marker; one already standing stays until the line is
// made active again.
void CrapsTable3D::SetLineActiviy(std::string_view line, bool active, bool dontindicate) {
    const auto regions = lineButtonList.find(line);
    if (regions == lineButtonList.end()) return;
    // The regions switch before the stack is looked up, so a line without chips still opens or
    // closes.
    for (Region* region : regions->second) region->SetInteractable(active);

    Bet3DStruct* stack = stackForLineState(line);
    if (!stack) return;
    if (!dontindicate && !stack->lineChips.empty() && !active) {
        // The stack remembers a single marker, so the old one must go before its handle is
        // overwritten, or it would stay on the layer with nothing pointing to it.
        removeOffMarker(*stack);
        if (engine::GameObject* templ = OFFMarkerPrefab.get()) {
            engine::GameObject* off = templ->clone(Layer.get());
            off->localPosition = topChipLocal(*stack) + engine::Vec3{0, kOffMarkerLift, 0};
            off->setActive(true);
            stack->Offmarker = off;
        }
    }
    if (active && stack->Offmarker) removeOffMarker(*stack);
}

void CrapsTable3D::SetTableValidBets(bool comeOutRoll, int newMarker) {
    if (table::TableModel* m = model()) m->apply(table::PhaseSet{{comeOutRoll, newMarker}});
    const bool multiplayer = isMultiplayer(mode_);

    for (std::string_view line : rules::kAlwaysOpenLines) SetLineActiviy(line, true, multiplayer);
    for (std::string_view line : rules::kPointOnlyLines) SetLineActiviy(line, !comeOutRoll, false);

    CrapsSeatTable3D* seats = seatTable();
    // Whether a standing don't-come bet on the number keeps its lay odds working on the come-out.
    auto dontComeStands = [&](int number) {
        const std::string base = rules::dontComeKey(number);
        if (!multiplayer) return localBet(base) > 0;
        for (int i = 0; i < CrapsSeatTable3D::kSeatCount; ++i) {
            const table::SeatState* s = seats ? seats->model().seat(i) : nullptr;
            // A seat counts only while it has a seat object, an active record and chips on the
            // number.
            if (seat(i) && s && s->record.active && s->bet(base) > 0) return true;
        }
        return false;
    };

    if (comeOutRoll) {
        for (std::string_view line : rules::kOddsLines) {
            bool keepsWorking = false;
            if (line.starts_with("dontcomeodds") && newMarker == 0) {
                int number = 0;
                // The prefix is 12 characters long, so the rest is the number: "dontcomeodds10"
                // reads 1, then 1 * 10 + 0 = 10.
                for (char c : line.substr(12)) number = number * 10 + (c - '0');
                keepsWorking = dontComeStands(number);
            }
            // The line closes to new chips either way; a standing don't-come bet only spares it
            // the OFF marker.
            SetLineActiviy(line, false, keepsWorking);
        }
    } else {
        // Odds open only where the local seat has chips on the base line they belong to.
        for (std::string_view line : rules::kOddsLines) SetLineActiviy(line, localBet(rules::baseKeyOf(line)) > 0, false);
        for (int i = 0; i < CrapsSeatTable3D::kSeatCount; ++i) {
            CrapsSeatBlock3D* s = seat(i);
            if (!s || !s->gameObject() || !s->gameObject()->activeInHierarchy()) continue;
            s->startTask(s->EnableChips());
            if (!multiplayer) break;
        }
    }

    // Any other number leaves the puck where it was, although the phase has already been stored.
    if (newMarker == 0 || rules::isPointNumber(newMarker)) SetMarkerPos(newMarker);
}

void CrapsTable3D::SetMarkerPos(int point) {
    if (offMarker) offMarker->setActive(point == 0);
    if (onMarker) {
        onMarker->setActive(point != 0);
        if (point != 0) onMarker->localPosition = GetOnMarkPos(point);
    }
}

engine::Vec3 CrapsTable3D::GetOnMarkPos(int num) const {
    // A number that is no point, or one without a stored position, gives the zero vector instead
    // of an error.
    if (!rules::isPointNumber(num)) return {};
    const auto it = onMarkerPosDict.find(rules::layKey(num));
    return it == onMarkerPosDict.end() ? engine::Vec3{} : it->second;
}

}  // namespace bs

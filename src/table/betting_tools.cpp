// The betting tools beside CLEAR: repeat last round's bets, undo the last chip, clear every bet
// that can come down. Each chip they place goes through the same check, toasts and hand-off as a
// tap (betChip), and each line they take down through the same clear as a tap in clear mode, so
// at an online table the server hears of every chip as it would of a tap.
#include <algorithm>

#include "engine/engine.h"
#include "table/craps_table.h"
#include "profile/craps_game_var.h"
#include "table/table_feedback.h"

namespace bs {

void CrapsTable3D::rememberChip(const std::string& tapped, const std::string& booked, std::int32_t chip) {
    if (replaying_) return;
    roundChips.push_back({tapped, booked, chip});
}

void CrapsTable3D::forgetLine(const std::string& booked) {
    if (replaying_) return;
    std::erase_if(roundChips, [&](const PlacedChip& c) { return c.booked == booked; });
}

void CrapsTable3D::update() {
    // A round's chips become the last round's when bets close on them.
    const bool open = canBet();
    if (betsWereOpen_ && !open && !roundChips.empty()) {
        lastRoundChips = std::move(roundChips);
        roundChips.clear();
    }
    betsWereOpen_ = open;
}

bool CrapsTable3D::toolsMayAct() {
    if (panelsBlockTaps() || !model() || !localRecord()) return false;
    if (!canBet()) {
        showRefusal(table::BetRefusal::BetsClosed);
        return false;
    }
    return true;
}

int CrapsTable3D::RepeatLastBets() {
    if (!toolsMayAct()) return 0;
    if (lastRoundChips.empty()) {
        tableToast("No bets to repeat", 1.5f, toastPanel.get());
        return 0;
    }
    const table::TableModel* m = model();
    if (isMultiplayer(mode_) && m->outOfChips(0, lastRoundChips.front().chip)) tableDialog(kNotEnoughChips);
    // The chips go down in the order they went down last round; the first refusal stops the
    // rest, its message shown as for a tap.
    int placed = 0;
    const std::vector<PlacedChip> chips = lastRoundChips;
    for (const PlacedChip& c : chips) {
        if (!betChip(c.tapped, c.chip)) break;
        ++placed;
    }
    return placed;
}

bool CrapsTable3D::UndoLastChip() {
    if (!toolsMayAct()) return false;
    if (roundChips.empty()) {
        tableToast("No chip to take back", 1.5f, toastPanel.get());
        return false;
    }
    const PlacedChip last = roundChips.back();
    roundChips.pop_back();
    // The line comes down whole and what was on it before the last chip goes back as one bet,
    // through the same check: the only change the server and the table both know is a clear.
    const std::int64_t rest = std::max<std::int64_t>(localBet(last.booked) - last.chip, 0);
    tableClip("betsound");
    if (isMultiplayer(mode_)) {
        if (sendCrapsClearBet.empty()) {
            CrapsGameVar::LogString("no game-server session to clear the bet on " + last.booked);
            return false;
        }
        sendCrapsClearBet.emit(last.booked);
        if (rest > 0) startTask(placeAfterClear(last.tapped, last.booked, rest));
        return true;
    }
    clearLocal(last.booked);
    if (rest > 0) {
        replaying_ = true;
        betChip(last.tapped, rest);
        replaying_ = false;
    }
    return true;
}

engine::Task CrapsTable3D::placeAfterClear(std::string tapped, std::string booked, std::int64_t amount) {
    // The server's clear comes back before anything of this seat that follows it; a clear that
    // never comes leaves the line as the server has it.
    double waited = 0;
    while (localBet(booked) > 0 && waited < 3) {
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
    if (localBet(booked) > 0 || !canBet()) co_return;
    replaying_ = true;
    betChip(tapped, amount);
    replaying_ = false;
}

int CrapsTable3D::ClearAllBets() {
    if (!toolsMayAct()) return 0;
    // Every line a tap in clear mode could take down, taken down as that tap would: odds first,
    // then the line itself where it may come down (tapping again does the same).
    int cleared = 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::string> spots;
        for (const auto& [spot, regions] : lineButtonList) {
            if (std::none_of(regions.begin(), regions.end(), [](const Region* r) { return r->Interactable(); })) continue;
            spots.push_back(spot);
        }
        for (const std::string& spot : spots) {
            const std::int64_t before = localTotalForClear(spot);
            if (before <= 0) continue;
            OnLineClearClicked(spot);
            ++cleared;
        }
        // At an online table the clears come back from the server: one pass is all that is asked.
        if (isMultiplayer(mode_)) break;
    }
    if (cleared > 0) tableClip("betsound");
    return cleared;
}

std::int64_t CrapsTable3D::localTotalForClear(std::string_view spot) const {
    std::string line(spot);
    if (line == "passlineside") return 0;  // its chips are the pass line's, cleared there
    if (line == "dontpasslineside") return 0;
    std::int64_t total = localBet(line);
    if (line == "passline" || line == "dontpassline") {
        const std::int64_t odds = localBet(line + "odds");
        // A line bet stays while a point is on; only its odds come down.
        if (marker() != 0) return odds;
        total += odds;
    }
    return total;
}

}  // namespace bs

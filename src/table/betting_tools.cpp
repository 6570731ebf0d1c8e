// The betting tools beside CLEAR: repeat last round's bets, undo the last chip, clear every bet
// that can come down. Each does what the same taps would do, or nothing with the table's message:
// each chip they place goes through the same check, toasts and hand-off as a tap (betChip), and
// each line they take down through the same clear as a tap in clear mode, so at an online table
// the server hears of every chip, one chip value at a time, as it would of a tap.
//
// The round's chips (roundChips) are those still on the table: a line taken down forgets its
// chips when it actually comes down (the seat tells the table), not when the clear is asked for.
// When bets close on them they weigh towards the level and become what REPEAT puts down.
#include <algorithm>
#include <numeric>

#include "engine/engine.h"
#include "profile/craps_game_var.h"
#include "profile/craps_global_var.h"
#include "rules/limits.h"
#include "table/craps_table.h"
#include "table/seat_table.h"
#include "table/table_feedback.h"

namespace bs {

void CrapsTable3D::rememberChip(const std::string& tapped, const std::string& booked, std::int32_t chip) {
    if (replaying_) return;
    roundChips.push_back({tapped, booked, chip});
}

void CrapsTable3D::localLineTakenDown(const std::string& line) {
    // An UNDO puts the line's other chips back where they were in the round.
    if (line == undoLine_) return;
    std::erase_if(roundChips, [&](const PlacedChip& c) { return c.booked == line; });
}

void CrapsTable3D::localChipTakenBack(const std::string& line, std::int32_t chip) {
    // Chips of one value on one line are alike: the newest of them goes.
    const auto it = std::find_if(roundChips.rbegin(), roundChips.rend(),
                                 [&](const PlacedChip& c) { return c.booked == line && c.chip == chip; });
    if (it != roundChips.rend()) roundChips.erase(std::next(it).base());
}

int CrapsTable3D::roundProgress() const {
    const CrapsSeatTable3D* seats = seatTable();
    int points = 0;
    for (const PlacedChip& c : roundChips) points += seats ? rules::chipRank(c.chip, seats->chipValues()) : 1;
    return points;
}

void CrapsTable3D::closeRound() {
    // Only what the book still holds stays: a chip the server took back is not on the table.
    std::map<std::string, std::int64_t, std::less<>> room;
    std::erase_if(roundChips, [&](const PlacedChip& c) {
        const auto it = room.try_emplace(c.booked, localBet(c.booked)).first;
        if (it->second < c.chip) return true;
        it->second -= c.chip;
        return false;
    });
    if (const int points = roundProgress(); points > 0)
        Craps_GlobalVar::Set("betvaluelevel", Craps_GlobalVar::Get("betvaluelevel", 0) + points);
    if (!roundChips.empty()) {
        lastRoundChips = std::move(roundChips);
        roundChips.clear();
    }
}

void CrapsTable3D::update() {
    const bool open = canBet();
    if (betsWereOpen_ && !open) closeRound();
    betsWereOpen_ = open;
}

bool CrapsTable3D::toolsMayAct() {
    if (panelsBlockTaps() || !model() || !localRecord()) return false;
    if (!canBet()) {
        showRefusal(table::BetRefusal::BetsClosed);
        return false;
    }
    if (!undoLine_.empty()) {
        // The last UNDO is still waiting for its clear to come back.
        CrapsGameVar::LogString("betting tool ignored: the chips of " + undoLine_ + " are on their way back");
        return false;
    }
    return true;
}

bool CrapsTable3D::clearsOpen() {
    bool closed = false;
    clearsClosed.emit(closed);
    if (closed) showRefusal(table::BetRefusal::BetsClosed);
    return !closed;
}

int CrapsTable3D::RepeatLastBets() {
    if (!toolsMayAct()) return 0;
    if (lastRoundChips.empty()) {
        tableToast("No bets to repeat", 1.5f, toastPanel.get());
        return 0;
    }
    const table::TableModel* m = model();
    if (isMultiplayer(mode_) && m->outOfChips(0, lastRoundChips.front().chip)) tableDialog(kNotEnoughChips);
    // The chips go down in the order they went down last round. A line closed in this phase
    // takes no tap: its chips are passed over. Any other refusal stops the rest, its message
    // shown as for a tap.
    int placed = 0;
    bool skipped = false;
    const std::vector<PlacedChip> chips = lastRoundChips;
    for (const PlacedChip& c : chips) {
        if (!table::lineOpen(*m, 0, table::bookedLine(c.tapped, marker()))) {
            skipped = true;
            continue;
        }
        if (!betChip(c.tapped, c.chip)) break;
        ++placed;
    }
    if (skipped) tableToast(kClosedLinesSkipped, 1.5f, toastPanel.get());
    return placed;
}

std::optional<std::vector<std::int32_t>> CrapsTable3D::inChipValues(std::int64_t amount) const {
    if (amount == 0) return std::vector<std::int32_t>{};
    const CrapsSeatTable3D* seats = seatTable();
    if (!seats || amount < 0) return std::nullopt;
    std::vector<std::int64_t> values;
    for (std::int64_t v : seats->chipValues())
        if (v > 0) values.push_back(v);
    std::sort(values.begin(), values.end(), std::greater<>());
    // Fewest chips, largest first; a stack too tall to rebuild chip by chip is not rebuilt.
    constexpr std::int64_t kMostChips = 200;
    if (values.empty() || amount > values.front() * kMostChips) return std::nullopt;
    // Counted in units of the chips' common divisor: the table of sums is as long as the stack
    // is tall in the smallest steps a sum can take, not as long as the amount (a table of
    // million-chip values would ask for billions of entries), and never longer than kMostUnits.
    std::int64_t unit = 0;
    for (std::int64_t v : values) unit = std::gcd(unit, v);
    constexpr std::int64_t kMostUnits = 1 << 16;  // a private room's odd chip values
    if (amount % unit != 0 || amount / unit > kMostUnits) return std::nullopt;
    const auto n = static_cast<std::size_t>(amount / unit);
    std::vector<int> fewest(n + 1, -1);
    std::vector<std::size_t> lastChip(n + 1, 0);  // in units
    fewest[0] = 0;
    for (std::size_t a = 1; a <= n; ++a)
        for (std::int64_t v : values) {
            const auto vs = static_cast<std::size_t>(v / unit);
            if (vs > a || fewest[a - vs] < 0) continue;
            if (fewest[a] < 0 || fewest[a - vs] + 1 < fewest[a]) {
                fewest[a] = fewest[a - vs] + 1;
                lastChip[a] = vs;
            }
        }
    if (fewest[n] < 0) return std::nullopt;
    std::vector<std::int32_t> chips;
    for (std::size_t a = n; a > 0; a -= lastChip[a])
        chips.push_back(static_cast<std::int32_t>(static_cast<std::int64_t>(lastChip[a]) * unit));
    std::sort(chips.begin(), chips.end(), std::greater<>());
    return chips;
}

bool CrapsTable3D::UndoLastChip() {
    if (!toolsMayAct()) return false;
    if (roundChips.empty()) {
        tableToast("No chip to take back", 1.5f, toastPanel.get());
        return false;
    }
    if (!clearsOpen()) return false;
    const PlacedChip last = roundChips.back();
    // Only a clear takes chips off a line: the line comes down whole and the chips that stay go
    // back as taps, one chip value each. First the chips of earlier rounds, in the table's chip
    // values, then the round's own on the line in the order they were placed.
    const std::int64_t held = localBet(last.booked);
    std::vector<std::int32_t> ownRest;
    std::int64_t own = 0;
    for (std::size_t i = 0; i + 1 < roundChips.size(); ++i)
        if (roundChips[i].booked == last.booked) {
            ownRest.push_back(roundChips[i].chip);
            own += roundChips[i].chip;
        }
    const std::optional<std::vector<std::int32_t>> earlier = inChipValues(held - last.chip - own);
    if (clearTarget(last.tapped) != last.booked || !earlier) {
        CrapsGameVar::LogString("undo refused: " + std::to_string(held) + " on " + last.booked +
                                " cannot come down and go back chip by chip");
        tableToast(kCannotTakeBack, 1.5f, toastPanel.get());
        return false;
    }
    std::vector<std::int32_t> rest = *earlier;
    rest.insert(rest.end(), ownRest.begin(), ownRest.end());

    roundChips.pop_back();
    tableClip("betsound");
    undoLine_ = last.booked;
    if (isMultiplayer(mode_)) {
        if (sendCrapsClearBet.empty()) {
            CrapsGameVar::LogString("no game-server session to clear the bet on " + last.booked);
            roundChips.push_back(last);
            undoLine_.clear();
            return false;
        }
        sendCrapsClearBet.emit(last.booked);
        startTask(putBackAfterClear(last.tapped, last, std::move(rest)));
        return true;
    }
    clearLocal(last.booked);
    if (localBet(last.booked) == 0) putBack(last.tapped, rest);
    else roundChips.push_back(last);  // the clear was refused: nothing changed
    undoLine_.clear();
    return true;
}

void CrapsTable3D::putBack(const std::string& tapped, const std::vector<std::int32_t>& chips) {
    replaying_ = true;
    for (std::int32_t chip : chips)
        if (!betChip(tapped, chip)) break;
    replaying_ = false;
}

engine::Task CrapsTable3D::putBackAfterClear(std::string tapped, PlacedChip undone, std::vector<std::int32_t> chips) {
    // The server's clear comes back before anything of this seat that follows it; a clear that
    // never comes leaves the line as the server has it.
    const std::string booked = undone.booked;
    double waited = 0;
    while (localBet(booked) > 0 && waited < 3) {
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
    undoLine_.clear();
    if (localBet(booked) > 0) {
        CrapsGameVar::LogString("undo: the clear of " + booked + " never came back");
        roundChips.push_back(undone);
        co_return;
    }
    if (!canBet()) {
        // Bets closed before the clear came back: the line stays down, its chips in the money.
        localLineTakenDown(booked);
        showRefusal(table::BetRefusal::BetsClosed);
        co_return;
    }
    putBack(tapped, chips);
}

int CrapsTable3D::ClearAllBets() {
    if (!toolsMayAct() || !clearsOpen()) return 0;
    // Every line a tap in clear mode could take down, taken down as that tap would: odds first,
    // then the line itself where it may come down (tapping again does the same).
    int cleared = 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::string> spots;
        for (const auto& [spot, regions] : lineButtonList) {
            // A side strip's chips are its main line's, cleared there.
            if (spot == "passlineside" || spot == "dontpasslineside") continue;
            if (std::none_of(regions.begin(), regions.end(), [](const Region* r) { return r->Interactable(); })) continue;
            spots.push_back(spot);
        }
        for (const std::string& spot : spots) {
            if (clearTarget(spot).empty()) continue;
            OnLineClearClicked(spot);
            ++cleared;
        }
        // At an online table the clears come back from the server: one pass is all that is asked.
        if (isMultiplayer(mode_)) break;
    }
    if (cleared > 0) tableClip("betsound");
    return cleared;
}

}  // namespace bs

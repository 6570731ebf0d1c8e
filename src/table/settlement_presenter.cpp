// The settled roll on the seat objects, offline and multiplayer.
#include "table/settlement_presenter.h"

#include "engine/engine.h"
#include "table/craps_table.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_speed.h"

namespace bs {
namespace {

// Plays back a roll that is already settled: presentSettlement marks the local player's spots,
// then runs the offline or the multiplayer sequence as a coroutine. Both take the seats and steps
// by value, so the data lives in the coroutine across its waits. Scene objects can vanish during a
// wait, so references are tested again after it. Entries are paired by index: lostStakes[i]
// belongs to kept.lost[i], and likewise for wins, pushes and moves.
bool any(const std::vector<SeatSettlement>& seats, auto member) {
    for (const SeatSettlement& s : seats)
        if (!(s.kept.*member).empty()) return true;
    return false;
}

void call(const std::function<void()>& step) {
    // A driver may leave a step unset; calling an empty std::function would throw.
    if (step) step();
}

// The offline order: one seat.
engine::Task presentOffline(engine::Ref<CrapsSeatTable3D> table, SeatSettlement s, SettlementSteps steps) {
    engine::Ref<CrapsSeatBlock3D> seat(table ? table->GetPlayerBlock(s.seat) : nullptr);
    if (!seat) co_return;

    // A group with no entries skips its wait as well, so a roll without losses goes straight on to
    // the wins.
    if (!s.kept.lost.empty()) {
        co_await engine::WaitRealSeconds{tableSeconds(0.2)};
        if (!seat) co_return;
        // The step fires just before the losing lines are started; they then run side by side and
        // are not waited for.
        call(steps.lossesShown);
        for (std::size_t i = 0; i < s.kept.lost.size(); ++i)
            seat->startTask(seat->LoseLine(s.kept.lost[i].first, s.result.lostStakes[i]));
    }

    if (!s.kept.won.empty()) {
        co_await engine::WaitRealSeconds{tableSeconds(0.5)};
        if (!seat) co_return;
        call(steps.winsStart);
        // The test comes before the decrement, so three wins give i = 2, 1, 0 without the unsigned
        // index wrapping. The last argument is true only for the final win shown, i == 0.
        for (std::size_t i = s.kept.won.size(); i-- > 0;) {
            const auto& [line, amount] = s.kept.won[i];
            co_await seat->WinLine(line, amount, s.result.wonStakes[i], i == 0);
            if (!seat) co_return;
        }
    }
    // This runs even when nothing was won, so the driver can rely on it for each roll whose seat
    // is still there.
    if (steps.seatPaid) steps.seatPaid(s);

    if (!s.kept.pushed.empty()) {
        co_await engine::WaitRealSeconds{tableSeconds(0.3)};
        if (!seat) co_return;
        for (std::size_t i = 0; i < s.kept.pushed.size(); ++i) {
            co_await seat->MoveLine(s.kept.pushed[i].first, s.kept.pushed[i].second, s.result.pushedStakes[i]);
            if (!seat) co_return;
        }
    }
    // Called with or without pushes.
    call(steps.pushesDone);

    // The moves are started and left running, so this task can end before they do.
    if (!s.kept.moved.empty()) {
        co_await engine::WaitRealSeconds{tableSeconds(0.2)};
        if (!seat) co_return;
        for (std::size_t i = 0; i < s.kept.moved.size(); ++i)
            seat->startTask(seat->MoveLine(s.kept.moved[i].first, s.kept.moved[i].second, s.result.movedAmounts[i]));
    }
}

// The multiplayer order: every seat, seat after seat.
engine::Task presentMultiplayer(engine::Ref<CrapsSeatTable3D> table, std::vector<SeatSettlement> seats,
                                SettlementSteps steps) {
    // The seat is looked up again for each entry, because an earlier wait may have outlived it; a
    // missing seat is skipped while the others go on.
    auto seatOf = [&table](int index) -> CrapsSeatBlock3D* { return table ? table->GetPlayerBlock(index) : nullptr; };
    co_await engine::WaitSeconds{0.3};
    if (!table) co_return;

    if (any(seats, &rules::SettlementLists::lost)) {
        co_await engine::WaitRealSeconds{tableSeconds(0.5)};
        if (!table) co_return;
        call(steps.lossesShown);
        for (const SeatSettlement& s : seats)
            for (std::size_t i = 0; i < s.kept.lost.size(); ++i)
                if (engine::Ref<CrapsSeatBlock3D> seat(seatOf(s.seat)); seat) {
                    // Each loss is waited for before the next one starts, across all seats.
                    co_await seat->LoseLine(s.kept.lost[i].first, s.result.lostStakes[i]);
                    if (!table) co_return;
                }
        co_await engine::WaitRealSeconds{tableSeconds(0.5)};
        if (!table) co_return;
    }

    // Unlike offline, this wait and winsStart happen even when no seat has won.
    co_await engine::WaitRealSeconds{tableSeconds(0.5)};
    if (!table) co_return;
    call(steps.winsStart);
    for (const SeatSettlement& s : seats) {
        engine::Ref<CrapsSeatBlock3D> seat(seatOf(s.seat));
        if (!seat) continue;
        // Called once for each seat object found, whether or not that seat won anything.
        if (steps.seatPaid) steps.seatPaid(s);
        for (std::size_t i = 0; i < s.kept.won.size(); ++i) {
            // The frame is switched on inside the loop, so a seat without wins does not light it
            // here.
            if (engine::GameObject* frame = seat->winframe.get()) frame->setActive(true);
            co_await seat->WinLine(s.kept.won[i].first, s.kept.won[i].second, s.result.wonStakes[i]);
            // If the seat goes away during its own wins, its remaining lines and stack animation
            // are dropped and the next seat follows.
            if (!seat) break;
        }
        if (!seat) continue;
        co_await seat->WinStackAnimRoutine();
        if (!table) co_return;
    }

    if (any(seats, &rules::SettlementLists::pushed)) {
        co_await engine::WaitRealSeconds{tableSeconds(0.2)};
        if (!table) co_return;
        for (const SeatSettlement& s : seats)
            for (std::size_t i = 0; i < s.kept.pushed.size(); ++i)
                if (engine::Ref<CrapsSeatBlock3D> seat(seatOf(s.seat)); seat) {
                    co_await seat->MoveLine(s.kept.pushed[i].first, s.kept.pushed[i].second, s.result.pushedStakes[i]);
                    if (!table) co_return;
                }
    }
    call(steps.pushesDone);

    // No wait happens inside this loop, so a plain seat pointer is enough; the moves of all seats
    // overlap.
    if (any(seats, &rules::SettlementLists::moved)) {
        co_await engine::WaitRealSeconds{tableSeconds(0.3)};
        if (!table) co_return;
        for (const SeatSettlement& s : seats)
            if (CrapsSeatBlock3D* seat = seatOf(s.seat))
                for (std::size_t i = 0; i < s.kept.moved.size(); ++i)
                    seat->startTask(seat->MoveLine(s.kept.moved[i].first, s.kept.moved[i].second, s.result.movedAmounts[i]));
    }
}

// The local player's settled spots, marked as the presentation starts (seat 0 is the player's).
void markLocalSpots(TableMode mode, const std::vector<SeatSettlement>& settled) {
    CrapsTable3D* table = CrapsTable3D::of(mode);
    if (!table) return;
    for (const SeatSettlement& s : settled) {
        // Other seats leave no marks on the felt.
        if (s.seat != 0) continue;
        std::vector<std::string> won, lost;
        for (const auto& entry : s.kept.won) won.push_back(entry.first);
        for (const auto& entry : s.kept.lost) lost.push_back(entry.first);
        table->markSpots(won, SpotMark::Won);
        table->markSpots(lost, SpotMark::Lost);
    }
}

}  // namespace

engine::Task presentSettlement(TableMode mode, CrapsSeatTable3D& table, std::vector<SeatSettlement> seats,
                               SettlementSteps steps) {
    engine::Ref<CrapsSeatTable3D> ref(&table);
    // Marking must come before the seats are moved into a sequence below, and it puts the marks up
    // before the first wait.
    markLocalSpots(mode, seats);
    if (!isMultiplayer(mode)) {
        // Offline shows only the first entry; with an empty list none of the steps are called.
        if (!seats.empty()) co_await presentOffline(ref, std::move(seats.front()), std::move(steps));
        co_return;
    }
    co_await presentMultiplayer(ref, std::move(seats), std::move(steps));
}

}  // namespace bs

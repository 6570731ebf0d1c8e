// How a settled roll is shown, in the same order and with the same waits whoever settled it: the
// offline house or the game server. The table model already holds the result (each seat's
// SeatSettled is applied before the presentation starts); the presenter only has the seat
// objects show it: losses, wins, pushes, moves.
//
// Offline (one seat): 0.2 s, every losing line at once; 0.5 s, the wins from the last listed to
// the first, each waited for; 0.3 s, the pushes one by one; 0.2 s, the moves together.
// Multiplayer (every seat): 0.3 s of game time; 0.5 s and the losses one by one, then 0.5 s;
// 0.5 s and each seat's wins in order with its win frame and win-stack animation; 0.2 s and the
// pushes; 0.3 s and the moves together. Every other wait counts real time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/task.h"
#include "rules/dealer.h"
#include "table/table_mode.h"
#include "table/table_model.h"

namespace bs {

class CrapsSeatTable3D;

// One seat's settled roll: the kept entries and what the table model made of them.
struct SeatSettlement {
    int seat = 0;
    rules::SettlementLists kept;
    table::SettledSeat result;
};

// The points of the presentation where a round driver does its own part.
struct SettlementSteps {
    std::function<void()> lossesShown;  // the losing lines have started to go
    std::function<void()> winsStart;    // the first win is about to be shown
    // A seat's wins: before its lines are paid at the multiplayer table, after them offline.
    std::function<void(const SeatSettlement&)> seatPaid;
    std::function<void()> pushesDone;
};

// Shows `seats` settled on the seat objects of `table`; runs inside the round driver's task.
engine::Task presentSettlement(TableMode mode, CrapsSeatTable3D& table, std::vector<SeatSettlement> seats,
                               SettlementSteps steps);

}  // namespace bs

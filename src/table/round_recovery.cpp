// The round drivers' mending steps after a failed step of a round.
#include "table/round_recovery.h"

#include <string>

#include "engine/log.h"
#include "profile/craps_game_var.h"
#include "table/seat_block.h"
#include "table/seat_table.h"

namespace bs {

// Catches whatever the step throws, even a type not derived from std::exception, so one failed
// step cannot keep the caller from the next.
bool runRoundStep(std::string_view what, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (...) {
        // std::current_exception() is only set inside the handler, so the text has to be made
        // here.
        CrapsGameVar::LogString("table: " + std::string(what) + " failed: " +
                                engine::DebugLog::describe(std::current_exception()));
        return false;
    }
}

void logRoundFailure(std::string_view table, std::exception_ptr failure) {
    CrapsGameVar::LogString(std::string(table) + ": a step of the round failed: " + engine::DebugLog::describe(failure) +
                            "; the round ends as it stands");
}

// Redraws from the model alone; a seat index without a block is skipped.
void showSeatsAsModel(CrapsSeatTable3D& seats) {
    for (int i = 0; i < CrapsSeatTable3D::kSeatCount; ++i)
        if (CrapsSeatBlock3D* seat = seats.GetPlayerBlock(i)) seat->showModel();
}

}  // namespace bs

// Leaving the simulated seat: every chip still on the table goes back.
#include "sim/sim_seat.h"

namespace bs::sim {

void SimSeat::refundAll() {
    checkedAdd(returned_, onTable_, overflowed_);
    checkedAdd(bankroll_, onTable_, overflowed_);
    onTable_ = 0;
    book_.clearAll();
}

}  // namespace bs::sim

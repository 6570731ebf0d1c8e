// Frame-by-frame advance of the two clocks.
#include "engine/clock.h"

namespace bs::engine {

void Clock::advance(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    realDelta_ = realDelta;
    delta_ = realDelta * timeScale_;
    realTime_ += realDelta;
    time_ += delta_;
    ++frame_;
}

}  // namespace bs::engine

// A progress fill that rises in fixed steps on the real clock, for the splash and loading bars.
#pragma once

#include <functional>

#include "engine/task.h"

namespace bs {

// Raises `fill` by `step` every `seconds` of real time, counted from the call, until it has
// passed `end`; `show` runs after each step. The step times are fixed when the rise starts, so a
// slow frame delays a step by at most that frame and never stretches the whole rise: a frame
// that spans several steps takes them all at once. `fill` must outlive the task (a field of the
// component that starts it).
engine::Task riseOnRealClock(float& fill, float step, double seconds, float end, std::function<void(float)> show);

}  // namespace bs

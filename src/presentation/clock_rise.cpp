// Deadline-fixed steps of a progress fill.
#include "presentation/clock_rise.h"

#include "engine/engine.h"

namespace bs {

engine::Task riseOnRealClock(float& fill, float step, double seconds, float end, std::function<void(float)> show) {
    const double begin = engine::Time::realtimeSinceStartup();
    long steps = 0;
    while (fill <= end) {
        const double due = begin + seconds * static_cast<double>(steps + 1);
        const double now = engine::Time::realtimeSinceStartup();
        // A tiny margin keeps a step that is due exactly now from waiting one more frame for
        // the last bit of a sum of decimal fractions.
        if (due > now + 1e-9) co_await engine::WaitRealSeconds{due - now};
        ++steps;
        fill += step;
        show(fill);
    }
}

}  // namespace bs

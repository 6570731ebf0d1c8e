// One frame between the platform's input and its drawing, and the paced loop for desktops.
#include "engine/run_loop.h"

#include <algorithm>
#include <thread>

#include "engine/engine.h"

namespace bs::engine {

RunLoop::RunLoop(Engine& engine, FrameHost& host) : engine_(engine), host_(host) {}

bool RunLoop::over() const { return engine_.quitRequested() || !host_.keepRunning(); }

bool RunLoop::frame(double dt) {
    // Checked before the host is touched, and again at the end because input or the frame itself
    // may have ended the loop.
    if (over()) return false;
    host_.beginFrame(engine_);
    // A negative dt becomes 0, and a stall of 5 seconds counts as 1.
    engine_.frame(std::clamp(dt, 0.0, kMaxFrameSeconds));
    host_.endFrame(engine_);
    ++frames_;
    return !over();
}

bool RunLoop::frameNow() {
    const auto now = Clock::now();
    const double period = 1.0 / std::max(1, engine_.targetFrameRate);
    const double dt = started_ ? std::chrono::duration<double>(now - previous_).count() : period;
    // Stored before the frame runs, so that the time the frame takes is part of the next dt.
    previous_ = now;
    started_ = true;
    return frame(dt);
}

void RunLoop::run(const std::function<bool()>& more) {
    while (!over() && (!more || more())) {
        const auto began = Clock::now();
        if (!frameNow()) break;
        const double period = 1.0 / std::max(1, engine_.targetFrameRate);
        // Measured from the frame's start: at 40 frames a second, 10 ms of work leaves 15 ms of
        // sleep. A late frame does not sleep, and the lost time is not caught up.
        std::this_thread::sleep_until(began + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(period)));
    }
}

}  // namespace bs::engine

// Game time (scalable, pausable) and real time, advanced once per frame.
#pragma once

#include <cstdint>

namespace bs::engine {

class Clock {
public:
    // Advances both clocks by one frame of `realDelta` seconds.
    void advance(double realDelta);

    double time() const { return time_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return static_cast<float>(delta_); }
    float unscaledDeltaTime() const { return static_cast<float>(realDelta_); }
    std::int64_t frameCount() const { return frame_; }

    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

private:
    double time_ = 0;
    double realTime_ = 0;
    double delta_ = 0;
    double realDelta_ = 0;
    double timeScale_ = 1;
    std::int64_t frame_ = 0;
};

}  // namespace bs::engine

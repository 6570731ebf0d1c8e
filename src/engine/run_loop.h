// The frame loop behind an interface, for platforms that own their loop and for those that
// leave it to the game.
//
// A platform supplies a FrameHost (its input before a frame, its drawing after). A platform
// that owns the loop (a browser calling back once per display refresh) calls RunLoop::frame
// itself, one frame at a time; a desktop window lets RunLoop::run pace the frames to the
// engine's frame rate.
#pragma once

#include <chrono>
#include <functional>

namespace bs::engine {

class Engine;

class FrameHost {
public:
    virtual ~FrameHost() = default;
    // Before each frame: the platform's events become the engine's input.
    virtual void beginFrame(Engine& /*engine*/) {}
    // After each frame: drawing, presenting, anything the platform does per frame.
    virtual void endFrame(Engine& /*engine*/) {}
    // False once the platform wants the loop to end (the window was closed).
    virtual bool keepRunning() const { return true; }
};

class RunLoop {
public:
    using Clock = std::chrono::steady_clock;
    // Longest frame: a stall (a dragged window, a debugger, a hidden browser tab) does not
    // fling the game forward. A second, since a software-drawn large window can take a few
    // tenths of a second a frame and the game's times must still follow the real clock then.
    static constexpr double kMaxFrameSeconds = 1.0;

    RunLoop(Engine& engine, FrameHost& host);

    // One frame of `dt` seconds of real time (held to kMaxFrameSeconds). False, and no frame,
    // once the loop is over.
    bool frame(double dt);
    // One frame of the real time since the previous one (the first lasts one frame period).
    bool frameNow();
    // Frames paced to the engine's frame rate until the loop is over or `more` says stop.
    void run(const std::function<bool()>& more = {});
    // The game asked to quit, or the platform to stop.
    bool over() const;
    long frames() const { return frames_; }

private:
    Engine& engine_;
    FrameHost& host_;
    Clock::time_point previous_{};
    bool started_ = false;
    long frames_ = 0;
};

}  // namespace bs::engine

// Drives an engine without a window: steps frames on a simulated clock (or paced to real time)
// and works the interface by names, the way a player would.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/run_loop.h"

namespace bs::engine {

class Runner {
public:
    enum class Mode { Simulated, RealTime };
    explicit Runner(Engine& engine, Mode mode = Mode::Simulated, double frameSeconds = 1.0 / 40.0);

    void step(int frames = 1);
    void step(int frames, double dt);
    // Steps frames of the runner's frame time until `seconds` of game time have passed.
    void advance(double seconds);
    // Steps until the condition holds; false if it did not within `maxSeconds` of game time.
    bool runUntil(const std::function<bool()>& condition, double maxSeconds);

    // Presses the first active button on an object of that name; false if none can be pressed.
    bool press(std::string_view buttonName);
    // Types into the first active input field of that name and ends the edit.
    bool type(std::string_view fieldName, const std::string& text);
    // Scrolls the first active scroll list of that name by reference pixels (positive: further
    // down), as a drag or the wheel would; false if there is none.
    bool scroll(std::string_view listName, float referencePixels);
    // The text shown by the object of that name (its own Text or the first below it); empty if none.
    std::string text(std::string_view objectName) const;
    bool isShown(std::string_view objectName) const;
    GameObject* find(std::string_view objectName) const;
    // Every active object of that name.
    std::vector<GameObject*> findAll(std::string_view objectName) const;
    // Texts of every active Text component, for diagnostics.
    std::vector<std::string> visibleTexts() const;

    Engine& engine() { return engine_; }
    double frameSeconds() const { return frameSeconds_; }
    // A platform's side of each frame the runner steps (a browser page that must get its events
    // and draw while the frames run); null: none.
    void setHost(FrameHost* host) { host_ = host; }

private:
    Engine& engine_;
    Mode mode_;
    double frameSeconds_;
    FrameHost* host_ = nullptr;
};

}  // namespace bs::engine

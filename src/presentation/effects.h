// Two small interface effects: a label that fades away (profitPop) and blinking (BlinkObject).
#pragma once

#include "engine/object.h"
#include "engine/task.h"

namespace bs {

// A label such as a win amount: stays 2 seconds, then fades out over one second and removes
// itself. It keeps itself in front of its siblings while it lives.
class profitPop : public engine::Behaviour<profitPop> {
public:
    static constexpr double kHoldSeconds = 2;

    void awake() override;
    void start() override;
    void update() override;

private:
    engine::Task holdThenFade();
    bool fading_ = false;
};

// Blinks its object: the first toggle after `blinkrate` seconds, then one every `repeatrate`.
// The object is hidden and shown through its CanvasGroup, so the blinking component keeps
// running while the object is invisible.
class BlinkObject : public engine::Behaviour<BlinkObject> {
public:
    float blinkrate = 1;
    float repeatrate = 0.5f;

    // Stops the blinking and leaves the object visible.
    void cancleinvoke();
    bool visible() const;

    void awake() override;
    // The blinking starts afresh whenever the object is shown.
    void onEnable() override;
    void onDisable() override;

private:
    engine::Task blink();
    void setVisible(bool visible);

    engine::TaskHandle task_;
    float shownAlpha_ = 1;
    bool hidden_ = false;
};

}  // namespace bs

// A toast's own fade: in, a pause of `duration` seconds, out, then it removes itself.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"

namespace bs {

// Sits on the root of a toast: the picture is the root's Image, the text the first Text below.
class Toast : public engine::Behaviour<Toast> {
public:
    // Seconds between the end of the fade-in and the start of the fade-out.
    float duration = 2;
    bool fadingIn = false;
    bool fadingOut = false;

    // Starts the fade-in: opacity up by 4 per second while sliding down 100 units per second.
    void startToast();
    // A tap: the fade-out starts at once.
    void clicked();

    void awake() override;
    void start() override;
    void update() override;

    engine::Color pictureColour() const { return pictureColour_; }
    engine::Color textColour() const { return textColour_; }

private:
    void remember();
    void apply();
    engine::Task fadeOutAfter(float seconds);

    engine::Image* picture_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::Color pictureColour_;
    engine::Color textColour_;
    bool remembered_ = false;
};

}  // namespace bs

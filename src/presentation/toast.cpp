// The toast fade.
#include "presentation/toast.h"

#include <algorithm>

#include "engine/engine.h"

namespace bs {
namespace {
// Runs a toast's fade as two flags that update() reads every frame. startToast() raises fadingIn;
// at full opacity update() starts a timed task that raises fadingOut, and at zero the object is
// destroyed. The colours are kept in members and written back to the widgets by apply(), so
// picture and text fade together.
constexpr float kFadeRate = 4;    // opacity per second
constexpr float kSlideSpeed = 100;  // units per second, downwards
}

void Toast::awake() {
    // A tap on the toast closes it early; wired per copy so it reaches this toast.
    if (auto* button = gameObject()->get<engine::Button>()) {
        button->removeAllListeners();
        button->addListener(this, [this] { clicked(); });
    }
}

void Toast::start() { remember(); }

void Toast::remember() {
    // start(), startToast() and clicked() all come here; the first captures the colours, and later
    // calls leave a running fade alone.
    if (remembered_) return;
    remembered_ = true;
    picture_ = gameObject()->get<engine::Image>();
    text_ = gameObject()->getInChildren<engine::Text>(true);
    if (picture_) pictureColour_ = picture_->color;
    if (text_) textColour_ = text_->color;
}

void Toast::apply() {
    if (picture_) picture_->color = pictureColour_;
    if (text_) text_->color = textColour_;
}

void Toast::startToast() {
    remember();
    fadingOut = false;
    fadingIn = true;
}

void Toast::clicked() {
    remember();
    fadingIn = false;
    fadingOut = true;
}

engine::Task Toast::fadeOutAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    // If startToast() ran again during the wait, this older timer must not cut the new fade-in
    // short.
    if (!fadingIn) fadingOut = true;
}

void Toast::update() {
    if (!fadingIn && !fadingOut) return;
    const float dt = engine::Time::deltaTime();
    // A frame of 0.05 seconds gives a step of 0.2, so a toast starting at opacity 0 is full after
    // about five frames.
    const float step = (fadingIn ? kFadeRate : -kFadeRate) * dt;
    pictureColour_.a = std::clamp(pictureColour_.a + step, 0.0f, 1.0f);
    textColour_.a = std::clamp(textColour_.a + step, 0.0f, 1.0f);
    gameObject()->localPosition.y -= kSlideSpeed * dt;
    // Without a picture the text's opacity decides.
    const float opacity = picture_ ? pictureColour_.a : textColour_.a;
    if (fadingIn && opacity >= 1) {
        fadingIn = false;
        startTask(fadeOutAfter(duration));
    } else if (fadingOut && opacity <= 0) {
        fadingOut = false;
        engine::destroy(gameObject());
    }
    apply();
}

}  // namespace bs

// The fading label and the blinking.
#include "presentation/effects.h"

#include "engine/engine.h"
#include "engine/widgets.h"
#include "presentation/ui_kit.h"

namespace bs {

void profitPop::awake() { ui::ensureGroup(gameObject()); }

void profitPop::start() { startTask(holdThenFade()); }

engine::Task profitPop::holdThenFade() {
    co_await engine::WaitSeconds{kHoldSeconds};
    fading_ = true;
}

void profitPop::update() {
    gameObject()->setAsLastSibling();
    if (!fading_) return;
    auto* group = gameObject()->get<engine::CanvasGroup>();
    if (!group) return;
    group->alpha -= engine::Time::deltaTime();
    if (group->alpha <= 0) {
        group->alpha = 0;
        fading_ = false;
        engine::destroy(gameObject());
    }
}

void BlinkObject::awake() { ui::ensureGroup(gameObject()); }

void BlinkObject::onEnable() {
    if (auto* group = gameObject()->get<engine::CanvasGroup>()) shownAlpha_ = group->alpha;
    task_ = startTask(blink());
}

void BlinkObject::onDisable() {
    // A blink that ends with the object away must not leave it invisible for its next showing.
    setVisible(true);
}

engine::Task BlinkObject::blink() {
    co_await engine::WaitSeconds{blinkrate};
    while (true) {
        setVisible(hidden_);
        co_await engine::WaitSeconds{repeatrate};
    }
}

void BlinkObject::setVisible(bool visible) {
    if (visible == !hidden_) return;
    hidden_ = !visible;
    // The group was added on waking; nothing is added here, as this also runs while the
    // object is being destroyed.
    if (auto* group = gameObject()->get<engine::CanvasGroup>()) group->alpha = visible ? shownAlpha_ : 0;
}

bool BlinkObject::visible() const { return !hidden_; }

void BlinkObject::cancleinvoke() {
    task_.stop();
    setVisible(true);
}

}  // namespace bs

// What the four progress screens share: a fill bar, a chip that rides on its edge, a percent text.
#pragma once

#include <algorithm>
#include <string>

#include "engine/object.h"
#include "engine/widgets.h"

namespace bs {

// The whole percent shown for a fill: the whole part of fill x 100, in single precision as
// the fill itself is kept.
inline int wholePercent(float fill) {
    const float percent = fill * 100.0f;
    return percent > 0 ? static_cast<int>(percent) : 0;
}

template <class Derived>
class ProgressScreen : public engine::Behaviour<Derived> {
public:
    engine::Image* Progressbar = nullptr;
    // Slides along the bar with the fill; a child of the bar or a sibling of its fill.
    engine::GameObject* Chip = nullptr;
    engine::Text* ProgressPercent = nullptr;

    float fill() const { return Progressbar ? Progressbar->fillAmount : 0; }
    std::string percentText() const { return ProgressPercent ? ProgressPercent->text : std::string(); }

protected:
    void showFill(float fill) {
        if (!Progressbar) return;
        Progressbar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
        if (!Chip) return;
        const engine::GameObject* bar = Progressbar->gameObject();
        const float left = (Chip->parent() == bar ? 0.0f : bar->localPosition.x) - bar->size.x / 2;
        Chip->localPosition.x = left + Progressbar->fillAmount * bar->size.x;
    }
    void showText(const std::string& text) {
        if (ProgressPercent) ProgressPercent->text = text;
    }
};

}  // namespace bs

// A look of an interface picture: the picture by name and the colour it is drawn in. Where
// the picture is missing the colour alone still tells the looks apart. Shared by every panel
// that switches a picture between states (lobby rows, header buttons).
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/widgets.h"

namespace bs {

struct SpriteLook {
    std::string sprite;
    engine::Color color = engine::Color::white();
    void applyTo(engine::Image* image) const {
        if (!image) return;
        image->sprite = sprite;
        image->color = color;
    }
    bool shownBy(const engine::Image* image) const { return image && image->sprite == sprite; }
};

}  // namespace bs

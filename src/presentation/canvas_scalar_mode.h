// Screen fitting of an interface root: wide screens match the height, the rest the width.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace bs {

// Sits on the canvas next to its CanvasScaler. Fits once when created and again when started,
// so a screen size set between the two is taken into account.
class CanvasScalarMode : public engine::Behaviour<CanvasScalarMode> {
public:
    void awake() override { fit(); }
    void start() override { fit(); }

    // 1 (match the height) when width / height in whole numbers is 2 or more, else 0.
    static float matchFor(engine::Vec2 screen);

private:
    void fit();
};

}  // namespace bs

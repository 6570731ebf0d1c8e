// Screen fitting of an interface root.
#include "presentation/canvas_scalar_mode.h"

#include "engine/engine.h"
#include "engine/widgets.h"

namespace bs {

float CanvasScalarMode::matchFor(engine::Vec2 screen) {
    const int width = static_cast<int>(screen.x);
    const int height = static_cast<int>(screen.y);
    if (height <= 0) return 0;
    return width / height >= 2 ? 1.0f : 0.0f;
}

void CanvasScalarMode::fit() {
    // Whatever the interface leaves uncovered stays black on any aspect ratio.
    if (engine::Camera* camera = engine::Camera::main()) {
        camera->clearToColor = true;
        camera->background = engine::Color::black();
    }
    if (auto* scaler = gameObject()->get<engine::CanvasScaler>())
        scaler->matchWidthOrHeight = matchFor(engine::Engine::current().screenSize);
}

}  // namespace bs

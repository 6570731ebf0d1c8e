// The chip flight.
#include "table/chip_flight.h"

#include <algorithm>

#include "engine/engine.h"

namespace bs {

engine::Task MoveChip(engine::GameObject* chip, engine::Vec3 from, engine::Vec3 to, float speedFactor,
                      bool destroyOnArrival, TableMode mode) {
    engine::Ref<engine::GameObject> flying(chip);
    if (!flying) co_return;
    flying->setWorldPosition(from);
    float t = 0;
    // The two tables end the flight a step apart: offline runs the step at exactly 1 too.
    auto flying_on = [&] { return isMultiplayer(mode) ? t < 1 : t <= 1; };
    while (flying_on()) {
        if (!flying) co_return;
        flying->setWorldPosition(engine::Vec3::lerp(from, to, std::clamp(t, 0.0f, 1.0f)));
        t += engine::Time::deltaTime() * speedFactor;
        co_await engine::NextFrame{};
    }
    if (!flying) co_return;
    flying->setWorldPosition(to);
    if (destroyOnArrival) engine::destroy(flying.get());
}

}  // namespace bs

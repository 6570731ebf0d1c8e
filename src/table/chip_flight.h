// A chip or chip stack flying in a straight line across the table, one step per frame.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "table/table_mode.h"

namespace bs {

// Puts the chip at `from`, then every frame moves it to from + (to - from) * t with t clamped to
// [0, 1] and raised by the frame time x speedFactor, until t has passed 1 (offline) or reached 1
// (multiplayer); then puts it at `to` and removes it when `destroyOnArrival` is set. Positions
// are world positions. A chip removed during the flight ends the flight.
engine::Task MoveChip(engine::GameObject* chip, engine::Vec3 from, engine::Vec3 to, float speedFactor,
                      bool destroyOnArrival, TableMode mode);

}  // namespace bs

// The multiplayer table scene "Craps_Multiplayer3D2": the four-seat table, the dice, the clock
// ring, the room code and the friend list, and the three scene classes that run it.
#pragma once

#include "engine/scene.h"

namespace bs {

// Builds the whole scene. Names a player (and the headless runner) presses: "back", "done",
// "rules", "payout", "invite", "refresh", the chip buttons and "clear_msg" of the table layer.
void buildMultiplayerTableScene(engine::Scene& scene);

}  // namespace bs

// A plain stand-in for the multiplayer table scene, until the table itself is built: the road
// from the lobby ends in a scene of that name, which tells the player where they sit and leads
// back home, giving the seat back to the server.
#pragma once

#include "engine/scene.h"

namespace bs {

void buildMultiplayerTableStandIn(engine::Scene& scene);

}  // namespace bs

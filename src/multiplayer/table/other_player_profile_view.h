// The look of the other player's profile card at the multiplayer table, and the seat panels made
// into its buttons.
#pragma once

#include <array>

#include "engine/object.h"

namespace bs {

class Craps_MultiplayerScene3DOtherPlayerprofile;
class CrapsSeatBlock3D;
class CrapsTable3D;

// Builds the card (hidden) on `canvas`, puts its behaviour on `sceneObject`, makes every other
// seat's panel a button that opens it, and tells the table to leave taps on the layout alone
// while it shows. Names the runner presses: "SeatPanel1" to "SeatPanel3", "profileclose",
// "removeplayer"; the texts are named by their fields, the statistics with "Card" before
// ("CardTotalBets"), apart from the seat panels' own texts.
Craps_MultiplayerScene3DOtherPlayerprofile* buildOtherPlayerProfile(engine::GameObject* canvas,
                                                                    engine::GameObject* sceneObject,
                                                                    const std::array<CrapsSeatBlock3D*, 4>& seats,
                                                                    CrapsTable3D* table);

}  // namespace bs

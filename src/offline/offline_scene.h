// The offline table scene "Craps_Offline3D_2": the table, the dice, the interface around the
// rounds and the four scene classes that run it.
#pragma once

#include "engine/scene.h"

namespace bs {

// Builds the whole scene. The interface's object names are those a player (and the headless
// runner) presses: "roll", "done", "rules", "back", "payout", the test panel's "Dice1Input",
// "Dice2Input" and "testroll", the chip buttons and "clear" of the table layer, the history
// toggles. The test panel is used when the setting "offline.test_panel" is 1.
void buildOfflineTableScene(engine::Scene& scene);

}  // namespace bs

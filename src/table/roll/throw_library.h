// The game's throw library, read once from the assets and kept for the whole run.
#pragma once

#include "table/roll/dice_throws.h"

namespace bs {

// assets/dice/throws.json under the "assets.dir" setting. Null when the asset cannot be read
// (logged once); a roll then completes without a throw.
const DiceThrowSO* gameThrowLibrary();

}  // namespace bs

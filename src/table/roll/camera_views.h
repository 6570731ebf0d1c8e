// The camera views of a table scene, shared by the offline and the multiplayer table.
#pragma once

namespace bs {

// BetView while bets are placed, AnimationView at scene start, before a throw and during the
// settlement, diceView while the dice fly; undefined until the first switch.
enum class CameraViews { BetView = 0, AnimationView = 1, diceView = 2, undefined = 3 };

}  // namespace bs

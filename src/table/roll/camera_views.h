// The camera views of a table scene and the moves between them, shared by the offline and the
// multiplayer table: each scene manager keeps its own places and current view and switches
// through these.
#pragma once

#include <array>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"

namespace bs {

// BetView while bets are placed, AnimationView at scene start, before a throw and during the
// settlement, diceView while the dice fly; undefined until the first switch.
enum class CameraViews { BetView = 0, AnimationView = 1, diceView = 2, undefined = 3 };

// A move's progress runs from 0 to 1 at this rate per second: half a second a move.
inline constexpr float kCameraMoveSpeed = 2;

// The betting view looks almost straight down on the felt from above its middle, as close as
// the top buttons and the betting tools at the bottom of a 16:9 screen allow, so that the
// smallest print and every chip on the felt read clearly (a fifth of the camera's place).
inline constexpr engine::Vec3 kBetViewPos{0, 0.99f, 0.04f};
inline constexpr engine::Vec3 kBetViewAngles{89, 180, 0};

// Where the camera stands in each view, as the scene sets it. The bet and animation views are
// authored at a fifth of the table's size and moved to five times their position; the dice
// view is not.
struct CameraViewPlaces {
    engine::Vec3 betPos, betAngles, animationPos, animationAngles, dicePos, diceAngles;

    // The camera's position and Euler angles in a view; false for undefined.
    bool placeOf(CameraViews view, engine::Vec3& pos, engine::Vec3& angles) const;
};

// Moves the camera in a straight line to `pos` and, angle by angle, to `angles`, then sets it
// exactly there. It stops where it is as soon as `current` names another view than `view`, so
// the newest switch wins. `current` belongs to the manager that runs the task.
engine::Task moveCameraTo(engine::Ref<engine::GameObject> camera, const CameraViews& current, CameraViews view,
                          engine::Vec3 pos, engine::Vec3 angles, float speed);

// One switch as both tables make it: nothing when `view` is current or undefined; otherwise
// the back and payout buttons show except in the bet view, `current` becomes `view` and the
// camera moves there.
engine::Task switchCameraView(CameraViews& current, CameraViews view, CameraViewPlaces places,
                              engine::GameObject* camera, std::array<engine::GameObject*, 2> backButtons);

// The view the Done button turns to: the bet and animation views swap; undefined from any other.
CameraViews doneButtonView(CameraViews current);

// The field of view for a screen: 52 degrees for 4:3-like screens (whose seat also stacks its
// wins wide), 45 for the others; false (keep the camera) for a square or empty screen.
bool tableFieldOfView(engine::Vec2 screen, float& fov, bool& wideStack);

}  // namespace bs

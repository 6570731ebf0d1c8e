// The throw library: recorded throws of both dice for every pair of faces, and how one is chosen.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "table/roll/dice_math.h"

namespace bs {

// The motion of one die in a recording. Keyframe k lies at time k / sampleRate.
// The animated object carries `rotations`; the die model sits inside it turned by the
// constant `faceMapping`, one of the cube's 24 symmetries, so the model's world rotation is
// rotation * faceMapping. The mapping is what makes a recorded tumble end with the wanted
// face up: the cube's motion is the same whichever of its sides carries which face.
struct DiceTrack {
    dice::Quat faceMapping;
    std::vector<dice::Vec3> positions;
    std::vector<dice::Quat> rotations;
};

// A recorded animation of both dice, played by its name. dice[0] is the first die and ends
// with the smaller face of its pair key up, dice[1] the second die with the larger face.
struct DiceAnimationClip {
    std::string name;
    float duration = 0;     // seconds
    float sampleRate = 30;  // keyframes per second
    std::array<DiceTrack, 2> dice;
};

// One recording with the start values it was made with. Force and torque are the start
// impulses (linear and angular) given to each die, positions are world positions of the
// die's centre. Only the clip is played; the rest documents how it came about.
struct DiceRB {
    dice::Vec3 Force;
    dice::Vec3 Force2;
    dice::Vec3 Torque;
    dice::Vec3 Torque2;
    dice::Vec3 Startposition;
    dice::Vec3 Startposition2;
    DiceAnimationClip animationClip;
};

// The recordings of one pair, in their stored order.
struct DiceThrowRigidBodyValues {
    std::vector<DiceRB> DiceRbs;
};

// The whole library. Every pair key from "11" to "66" is meant to hold at least one record.
struct DiceThrowSO {
    std::map<std::string, DiceThrowRigidBodyValues> _RBValuesList;
    // Index face - 1: the Euler rotation (degrees) that turns the die model so that face is up.
    std::array<dice::Vec3, 6> DiceRotationList{};
    // Table collider values by name, as they were when the throws were recorded.
    std::map<std::string, dice::Vec3> tableColliderDict;
};

// The 21 pair keys "11", "12", ... "66" in order.
const std::vector<std::string>& allPairKeys();

// Where the library breaks its invariant: missing pair keys, empty lists, keys that no pair
// produces and clip names used twice (the animation player finds a recording by its name).
// Empty when the library is whole.
std::vector<std::string> findLibraryProblems(const DiceThrowSO& library);

// Position and rotations of one die at a moment of a clip.
struct DicePose {
    dice::Vec3 position;
    dice::Quat rotation;       // of the animated object
    dice::Quat modelRotation;  // of the die model inside it: rotation * faceMapping
};

// Samples die 0 or 1 at time t (seconds): positions are interpolated linearly, rotations
// spherically; t is held to the clip's ends. A die without keyframes, or an index other
// than 0 and 1, gives the resting pose at the origin.
DicePose sampleDie(const DiceAnimationClip& clip, std::size_t die, float t);
// The pose of the last keyframe, where the pair's faces are up.
DicePose finalPose(const DiceAnimationClip& clip, std::size_t die);

// Draws a whole number from [min, max), as the shared generator does.
using RandomRange = std::function<int(int min, int max)>;

// Offline choice: a record at a position drawn from [0, count - 1), so with more than one
// record the last one is never played, and with one record that record is. Null when the
// library has no record for the pair; the caller completes the roll without a throw.
const DiceRB* GetRandomDiceRbByDiceNumber(const DiceThrowSO& library, int dice1, int dice2, const RandomRange& range);

// Multiplayer choice: always the first record, so every client plays the same throw.
// Null when the library has no record for the pair.
const DiceRB* GetDiceRbByDiceNumber(const DiceThrowSO& library, int dice1, int dice2);

}  // namespace bs

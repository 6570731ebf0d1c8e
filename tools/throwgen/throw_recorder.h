// Records one throw of both dice as a clip and makes it end with a wanted pair of faces up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dice_sim.h"
#include "seeded_random.h"
#include "table/roll/dice_room.h"
#include "table/roll/dice_throws.h"

namespace bs::throwgen {

struct RecordSettings {
    SimSettings sim;
    double sampleRate = 30.0;
    // The game waits this long after starting a throw, so every clip lasts as long and
    // the dice must be at rest by then.
    double clipDuration = 2.5;
};

// The room the ray reader checks against, matching the simulated table.
DiceRoom roomFor(const SimSettings& sim);

// Start of a throw from the shooter's end of the felt towards the far rail.
std::array<DieBody, 2> randomStart(SeededRandom& random, const SimSettings& sim);

struct RecordedThrow {
    DiceRB record;  // face mappings still the identity
    double restTime = 0;
    // Whether a die reached the far rail, as a fair throw at a craps table must.
    bool reachedFarRail = false;
    // Largest turn of a die between two keyframes, in degrees. The game interpolates
    // keyframes along the shortest turn, which only follows the die's own tumble while
    // this stays well below 180 degrees.
    double largestTurnPerKeyframe = 0;
};

// Simulates until both dice rest, sampling keyframes; nothing when they are still moving
// when the clip ends.
std::optional<RecordedThrow> recordThrow(const RecordSettings& settings, const std::array<DieBody, 2>& start);

// A rotation among the cube's 24 symmetries that turns the die model inside a body ending
// at `finalRotation` so that `face` is up. Nothing when the body does not lie flat.
std::optional<dice::Quat> chooseFaceMapping(dice::Quat finalRotation, int face, SeededRandom& random);

// Everything wrong with the clip's last keyframe for a pair: each die must read its face
// with rays (dice[0] the first face, dice[1] the second) and by the trigger on the felt.
std::vector<std::string> checkFinalPose(const DiceAnimationClip& clip, int face1, int face2, const DiceRoom& room);

}  // namespace bs::throwgen

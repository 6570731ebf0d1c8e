// Small hand-made throw libraries for the dice tests.
#pragma once

#include <string>

#include "table/roll/dice_faces.h"
#include "table/roll/dice_throws.h"

namespace bs::testing_dice {

// A record whose clip is named `name`: both dice slide 1 unit along x in 1 second, sampled
// at 2 keyframes per second, the first die turning a quarter about the vertical.
inline DiceRB makeRecord(const std::string& name) {
    DiceRB rb;
    rb.animationClip.name = name;
    rb.animationClip.duration = 1.0f;
    rb.animationClip.sampleRate = 2.0f;
    for (DiceTrack& track : rb.animationClip.dice) {
        track.positions = {{0, 0.05f, 0}, {0.5f, 0.05f, 0}, {1, 0.05f, 0}};
        track.rotations = {{}, {}, {}};
    }
    rb.animationClip.dice[0].rotations = {{}, dice::Quat::axisAngle(dice::kUp, 45), dice::Quat::axisAngle(dice::kUp, 90)};
    return rb;
}

// Every pair with `perPair` records named "<key>_<n>".
inline DiceThrowSO makeLibrary(int perPair) {
    DiceThrowSO library;
    for (int face = 1; face <= 6; ++face) library.DiceRotationList[static_cast<std::size_t>(face - 1)] = getFaceAngles(face);
    for (const std::string& key : allPairKeys())
        for (int n = 0; n < perPair; ++n) library._RBValuesList[key].DiceRbs.push_back(makeRecord(key + "_" + std::to_string(n)));
    return library;
}

}  // namespace bs::testing_dice

// Face numbers of the die model, the pair key, and the two ways of reading the face that is up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "table/roll/dice_math.h"

namespace bs {

// Key of an unordered pair of faces: the smaller face, then the larger, in decimal.
// (5, 2) and (2, 5) both give "25". Faces outside 1..6 give a key that no library holds.
std::string GetDiceDictNumber(int dice1, int dice2);

// Local Euler rotation (x, y, z) in degrees under which the face is up; (0, 0, 0) for
// any number outside 1..6.
dice::Vec3 getFaceAngles(int face);

// The side of the die model, in its own axes, that carries the face: 2 on +up, 5 on -up,
// 4 on +right, 3 on -right, 6 on +forward, 1 on -forward. Opposite faces add up to 7.
// (0, 0, 0) for any number outside 1..6.
dice::Vec3 faceNormal(int face);

// Name of the collider above the table that an upward ray must hit first.
inline constexpr std::string_view kCeilingColliderName = "cealing";

// Casts one ray from the die's centre along a world direction and names the first object
// it hits; empty when it hits nothing.
using DiceRayCast = std::function<std::string(dice::Vec3 direction)>;

// The face that points up, read with rays from the die's centre along its own axes in the
// order -up, +up, +right, -right, +forward, -forward; the first ray whose first hit is the
// ceiling decides. -1 when none of them does.
int GetDiceValue(dice::Quat dieRotation, const DiceRayCast& castRay);

// One trigger child of a die that a check zone on the felt reported.
struct DiceTriggerHit {
    int die = 0;    // 1 for the first die, 2 for the second
    int value = 0;  // the face opposite the child, which is the face up
};

// "Side1 n" and "Side2 n" (n from 1 to 6) sit on face n of the first and the second die;
// the one touching the felt means face 7 - n is up. Any other name gives nothing.
std::optional<DiceTriggerHit> readTriggerSide(std::string_view childName);

// Read-outs of both dice as the felt's check zone reports trigger children staying inside it.
class DiceTriggerReadout {
public:
    void onTriggerStay(std::string_view childName);
    int dice1() const { return dice1_; }
    int dice2() const { return dice2_; }
    // Clears both read-outs, as the space bar does.
    void reset() { dice1_ = dice2_ = 0; }

private:
    int dice1_ = 0;
    int dice2_ = 0;
};

}  // namespace bs

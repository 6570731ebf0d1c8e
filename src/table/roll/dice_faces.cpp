// Pair keys, the die model's face table and the ray and trigger read-outs.
#include "table/roll/dice_faces.h"

#include <algorithm>
#include <array>

namespace bs {
namespace {
struct FaceSide {
    int face;
    dice::Vec3 localDirection;
};

// The order in which the ray reader tries the die's axes.
constexpr std::array<FaceSide, 6> kRayOrder{{
    {5, -dice::kUp},
    {2, dice::kUp},
    {4, dice::kRight},
    {3, -dice::kRight},
    {6, dice::kForward},
    {1, -dice::kForward},
}};
}  // namespace

std::string GetDiceDictNumber(int dice1, int dice2) {
    return std::to_string(std::min(dice1, dice2)) + std::to_string(std::max(dice1, dice2));
}

dice::Vec3 getFaceAngles(int face) {
    switch (face) {
        case 1: return {90, 0, 0};
        case 2: return {0, 0, 0};
        case 3: return {0, 0, 270};
        case 4: return {0, 0, 90};
        case 5: return {180, 0, 0};
        case 6: return {270, 0, 0};
        default: return {0, 0, 0};
    }
}

dice::Vec3 faceNormal(int face) {
    for (const FaceSide& side : kRayOrder)
        if (side.face == face) return side.localDirection;
    return {};
}

int GetDiceValue(dice::Quat dieRotation, const DiceRayCast& castRay) {
    if (!castRay) return -1;
    for (const FaceSide& side : kRayOrder) {
        if (castRay(dieRotation.rotate(side.localDirection)) == kCeilingColliderName) return side.face;
    }
    return -1;
}

std::optional<DiceTriggerHit> readTriggerSide(std::string_view childName) {
    constexpr std::string_view kPrefix = "Side";
    // Exactly "Side", the die digit, one space and the face digit.
    if (childName.size() != kPrefix.size() + 3 || !childName.starts_with(kPrefix)) return std::nullopt;
    const char die = childName[4];
    const char face = childName[6];
    if ((die != '1' && die != '2') || childName[5] != ' ' || face < '1' || face > '6') return std::nullopt;
    return DiceTriggerHit{die - '0', 7 - (face - '0')};
}

void DiceTriggerReadout::onTriggerStay(std::string_view childName) {
    const auto hit = readTriggerSide(childName);
    if (!hit) return;
    (hit->die == 1 ? dice1_ : dice2_) = hit->value;
}

}  // namespace bs

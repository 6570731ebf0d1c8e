// The table room the throws are recorded in, and a ray caster for it that the face reader uses.
#pragma once

#include <string>
#include <vector>

#include "table/roll/dice_faces.h"
#include "table/roll/dice_math.h"

namespace bs {

// The felt lies on the XZ plane at y = 0, centred on the origin, its length along x.
// Rails rise at its four edges up to the ceiling collider, so every ray cast from a die
// on the table ends on the felt, a rail or the ceiling.
struct DiceRoom {
    float feltLength = 6.0f;    // along x
    float feltWidth = 3.0f;     // along z
    float ceilingHeight = 2.5f; // y of the "cealing" collider
    float dieSide = 0.1f;       // edge of one die
};

// Names of the room's colliders.
inline constexpr const char* kFeltColliderName = "felt";
inline constexpr const char* kRailNames[4] = {"rail_west", "rail_east", "rail_south", "rail_north"};

// Casts rays against the room's planes and any boxes added to it (the dice). As in the
// engine, a box that contains the ray's origin is not hit, so a die never blocks its own rays.
class DiceRoomRayCaster {
public:
    explicit DiceRoomRayCaster(DiceRoom room = {}) : room_(room) {}

    void addBox(std::string name, dice::Vec3 centre, dice::Quat rotation, dice::Vec3 halfExtents);
    // Name of the first collider along the ray; empty when it hits nothing.
    std::string firstHit(dice::Vec3 origin, dice::Vec3 direction) const;
    // A caster for the face reader, fixed at one origin.
    DiceRayCast from(dice::Vec3 origin) const;

    const DiceRoom& room() const { return room_; }

private:
    struct Box {
        std::string name;
        dice::Vec3 centre;
        dice::Quat rotation;
        dice::Vec3 half;
    };
    DiceRoom room_;
    std::vector<Box> boxes_;
};

}  // namespace bs

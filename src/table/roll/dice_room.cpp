// Ray casting against the room's planes and oriented boxes.
#include "table/roll/dice_room.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace bs {
namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

// Distance along the ray to the axis plane at `plane`, or infinity when the ray moves away
// from it or runs parallel. `origin` and `dir` are one coordinate of the ray.
float planeDistance(float origin, float dir, float plane) {
    if (dir == 0) return kInf;
    const float t = (plane - origin) / dir;
    return t > 0 ? t : kInf;
}

// Entry distance of the ray into a box centred on the origin of its own axes, or infinity.
float slabDistance(dice::Vec3 o, dice::Vec3 d, dice::Vec3 h) {
    float tmin = 0;
    float tmax = kInf;
    const float origin[3] = {o.x, o.y, o.z};
    const float dir[3] = {d.x, d.y, d.z};
    const float half[3] = {h.x, h.y, h.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-12f) {
            if (std::fabs(origin[i]) > half[i]) return kInf;
            continue;
        }
        float t1 = (-half[i] - origin[i]) / dir[i];
        float t2 = (half[i] - origin[i]) / dir[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return kInf;
    }
    return tmin > 0 ? tmin : kInf;
}

bool inside(dice::Vec3 p, dice::Vec3 h) {
    return std::fabs(p.x) <= h.x && std::fabs(p.y) <= h.y && std::fabs(p.z) <= h.z;
}
}  // namespace

void DiceRoomRayCaster::addBox(std::string name, dice::Vec3 centre, dice::Quat rotation, dice::Vec3 halfExtents) {
    boxes_.push_back({std::move(name), centre, rotation.normalized(), halfExtents});
}

std::string DiceRoomRayCaster::firstHit(dice::Vec3 origin, dice::Vec3 direction) const {
    if (direction.length() == 0) return {};
    const float hx = room_.feltLength * 0.5f;
    const float hz = room_.feltWidth * 0.5f;
    struct Candidate {
        float t;
        const char* name;
    };
    const Candidate planes[] = {
        {planeDistance(origin.y, direction.y, 0.0f), kFeltColliderName},
        {planeDistance(origin.y, direction.y, room_.ceilingHeight), kCeilingColliderName.data()},
        {planeDistance(origin.x, direction.x, -hx), kRailNames[0]},
        {planeDistance(origin.x, direction.x, hx), kRailNames[1]},
        {planeDistance(origin.z, direction.z, -hz), kRailNames[2]},
        {planeDistance(origin.z, direction.z, hz), kRailNames[3]},
    };
    float best = kInf;
    std::string name;
    for (const Candidate& c : planes) {
        if (c.t < best) {
            best = c.t;
            name = c.name;
        }
    }
    for (const Box& box : boxes_) {
        const dice::Quat toLocal = box.rotation.conjugate();
        const dice::Vec3 o = toLocal.rotate(origin - box.centre);
        if (inside(o, box.half)) continue;
        const float t = slabDistance(o, toLocal.rotate(direction), box.half);
        if (t < best) {
            best = t;
            name = box.name;
        }
    }
    return name;
}

DiceRayCast DiceRoomRayCaster::from(dice::Vec3 origin) const {
    // The caster is copied in, so the reader stays valid after this one is gone.
    return [caster = *this, origin](dice::Vec3 direction) { return caster.firstHit(origin, direction); };
}

}  // namespace bs

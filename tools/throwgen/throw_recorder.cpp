// Throw recording, the face mapping among the cube's symmetries and the final-pose checks.
#include "throw_recorder.h"

#include <algorithm>
#include <cmath>

#include "table/roll/dice_faces.h"

namespace bs::throwgen {
namespace {
constexpr double kPi = 3.14159265358979323846;
// A die counts as lying flat when its upward axis is within this angle of the vertical.
constexpr double kFlatDegrees = 3.0;
// The check zone on the felt: trigger children whose centres lie below this share of the
// die's side are inside it.
constexpr float kCheckZoneHeight = 0.2f;

// Uniformly random rotation (Shoemake's method).
Q4 randomRotation(SeededRandom& random) {
    const double u1 = random.uniform(0, 1), u2 = random.uniform(0, 2 * kPi), u3 = random.uniform(0, 2 * kPi);
    const double a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

V3 randomSpin(SeededRandom& random, double minSpeed, double maxSpeed) {
    const double z = random.uniform(-1, 1), phi = random.uniform(0, 2 * kPi);
    const double r = std::sqrt(1 - z * z);
    return V3{r * std::cos(phi), r * std::sin(phi), z} * random.uniform(minSpeed, maxSpeed);
}

// Rotation whose matrix has the columns c0, c1, c2.
Q4 fromColumns(V3 c0, V3 c1, V3 c2) {
    const double trace = c0.x + c1.y + c2.z;
    Q4 q;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25 * s};
    } else if (c0.x > c1.y && c0.x > c2.z) {
        const double s = std::sqrt(1.0 + c0.x - c1.y - c2.z) * 2;
        q = {0.25 * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
    } else if (c1.y > c2.z) {
        const double s = std::sqrt(1.0 + c1.y - c0.x - c2.z) * 2;
        q = {(c1.x + c0.y) / s, 0.25 * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
    } else {
        const double s = std::sqrt(1.0 + c2.z - c0.x - c1.y) * 2;
        q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25 * s, (c0.y - c1.x) / s};
    }
    return q.normalized();
}

// The 24 rotations that map a cube onto itself: x may go to any of the six signed axes,
// y to any of the four perpendicular to that, and z follows.
std::vector<Q4> cubeSymmetries() {
    const V3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Q4> out;
    for (const V3& x : axes)
        for (const V3& y : axes)
            if (dot(x, y) == 0) out.push_back(fromColumns(x, y, cross(x, y)));
    return out;
}

V3 nearestAxis(V3 v) {
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ax >= ay && ax >= az) return {v.x > 0 ? 1.0 : -1.0, 0, 0};
    if (ay >= az) return {0, v.y > 0 ? 1.0 : -1.0, 0};
    return {0, 0, v.z > 0 ? 1.0 : -1.0};
}

Q4 toDouble(dice::Quat q) { return {q.x, q.y, q.z, q.w}; }
}  // namespace

DiceRoom roomFor(const SimSettings& sim) {
    DiceRoom room;
    room.feltLength = static_cast<float>(sim.feltHalfLength * 2);
    room.feltWidth = static_cast<float>(sim.feltHalfWidth * 2);
    room.dieSide = static_cast<float>(sim.dieSide);
    return room;
}

std::array<DieBody, 2> randomStart(SeededRandom& random, const SimSettings& sim) {
    // Released from the shooter's hand above the near end, the pair side by side, flying
    // up and along the table so that the dice land near the middle and reach the far rail.
    std::array<DieBody, 2> dice;
    const V3 hand{-sim.feltHalfLength + 0.6 + random.uniform(-0.1, 0.1), 0.25 + random.uniform(0, 0.1),
                  random.uniform(-0.5, 0.5)};
    const V3 throwVelocity{random.uniform(5.0, 6.5), random.uniform(1.2, 2.2), random.uniform(-0.4, 0.4)};
    for (int i = 0; i < 2; ++i) {
        DieBody& d = dice[static_cast<std::size_t>(i)];
        const double side = i == 0 ? -1.0 : 1.0;
        d.position = hand + V3{random.uniform(-0.03, 0.03), random.uniform(-0.02, 0.02),
                               side * (0.75 * sim.dieSide + random.uniform(0, 0.03))};
        d.rotation = randomRotation(random);
        d.velocity = throwVelocity + V3{random.uniform(-0.3, 0.3), random.uniform(-0.2, 0.2), random.uniform(-0.15, 0.15)};
        d.angularVelocity = randomSpin(random, 8, 30);
    }
    return dice;
}

std::optional<RecordedThrow> recordThrow(const RecordSettings& settings, const std::array<DieBody, 2>& start) {
    DiceSimulation sim(settings.sim, start);
    const double inertia = sim.inertia();
    const double mass = settings.sim.dieMass;

    RecordedThrow out;
    DiceRB& rb = out.record;
    rb.Startposition = toFloat(start[0].position);
    rb.Startposition2 = toFloat(start[1].position);
    rb.Force = toFloat(start[0].velocity * mass);
    rb.Force2 = toFloat(start[1].velocity * mass);
    rb.Torque = toFloat(start[0].angularVelocity * inertia);
    rb.Torque2 = toFloat(start[1].angularVelocity * inertia);

    DiceAnimationClip& clip = rb.animationClip;
    clip.duration = static_cast<float>(settings.clipDuration);
    clip.sampleRate = static_cast<float>(settings.sampleRate);
    const int frames = static_cast<int>(std::lround(settings.clipDuration * settings.sampleRate)) + 1;
    bool rested = false;
    // A die touches the rail once its centre is within a little over half a side of it.
    const double farRail = settings.sim.feltHalfLength - 0.75 * settings.sim.dieSide;
    for (int k = 0; k < frames; ++k) {
        const double when = k / settings.sampleRate;
        double turned[2] = {0, 0};
        while (sim.time() + settings.sim.timestep * 0.5 < when) {
            sim.step();
            for (int i = 0; i < 2; ++i)
                turned[i] += sim.die(i).angularVelocity.length() * settings.sim.timestep * 180.0 / kPi;
            for (int i = 0; i < 2; ++i)
                if (sim.die(i).position.x >= farRail) out.reachedFarRail = true;
            if (!rested && sim.atRest()) {
                rested = true;
                out.restTime = sim.time();
            }
        }
        out.largestTurnPerKeyframe = std::max({out.largestTurnPerKeyframe, turned[0], turned[1]});
        for (std::size_t i = 0; i < 2; ++i) {
            clip.dice[i].positions.push_back(toFloat(sim.die(static_cast<int>(i)).position));
            clip.dice[i].rotations.push_back(toFloat(sim.die(static_cast<int>(i)).rotation));
        }
    }
    if (!rested) return std::nullopt;
    return out;
}

std::optional<dice::Quat> chooseFaceMapping(dice::Quat finalRotation, int face, SeededRandom& random) {
    const Q4 body = toDouble(finalRotation).normalized();
    // The world's up seen from the die's own axes.
    const V3 localUp = body.conjugate().rotate({0, 1, 0});
    const V3 axis = nearestAxis(localUp);
    if (dot(localUp, axis) < std::cos(kFlatDegrees * kPi / 180.0)) return std::nullopt;

    const V3 faceSide = toDouble(faceNormal(face));
    if (faceSide.length() == 0) return std::nullopt;
    std::vector<Q4> candidates;
    for (const Q4& m : cubeSymmetries())
        if (dot(m.rotate(faceSide), axis) > 0.999) candidates.push_back(m);
    if (candidates.empty()) return std::nullopt;
    // Any of the four turns about the vertical shows the face; vary which side faces the player.
    return toFloat(candidates[static_cast<std::size_t>(random.below(static_cast<int>(candidates.size())))]);
}

std::vector<std::string> checkFinalPose(const DiceAnimationClip& clip, int face1, int face2, const DiceRoom& room) {
    std::vector<std::string> problems;
    const DicePose poses[2] = {finalPose(clip, 0), finalPose(clip, 1)};
    const int wanted[2] = {face1, face2};
    const dice::Vec3 half{room.dieSide * 0.5f, room.dieSide * 0.5f, room.dieSide * 0.5f};

    DiceRoomRayCaster caster(room);
    caster.addBox("Dice1Object", poses[0].position, poses[0].modelRotation, half);
    caster.addBox("Dice2Object", poses[1].position, poses[1].modelRotation, half);

    for (int i = 0; i < 2; ++i) {
        const DicePose& pose = poses[i];
        const std::string die = "die " + std::to_string(i + 1) + " of " + clip.name;
        const int byRays = GetDiceValue(pose.modelRotation, caster.from(pose.position));
        if (byRays != wanted[i])
            problems.push_back(die + " reads " + std::to_string(byRays) + " by rays, wanted " + std::to_string(wanted[i]));

        // Trigger children sit on the centres of the six sides; the felt's zone must hold one.
        DiceTriggerReadout readout;
        int inside = 0;
        for (int n = 1; n <= 6; ++n) {
            const dice::Vec3 child = pose.position + pose.modelRotation.rotate(faceNormal(n) * half.x);
            if (child.y < kCheckZoneHeight * room.dieSide) {
                ++inside;
                readout.onTriggerStay("Side" + std::to_string(i + 1) + " " + std::to_string(n));
            }
        }
        const int byTrigger = i == 0 ? readout.dice1() : readout.dice2();
        if (inside != 1 || byTrigger != wanted[i])
            problems.push_back(die + " reads " + std::to_string(byTrigger) + " by the felt trigger (" +
                               std::to_string(inside) + " sides in the zone), wanted " + std::to_string(wanted[i]));
    }
    return problems;
}

}  // namespace bs::throwgen

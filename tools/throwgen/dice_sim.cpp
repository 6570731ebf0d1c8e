// Sequential-impulse solver for two cubes on the felt with rails.
#include "dice_sim.h"

#include <algorithm>
#include <cmath>

namespace bs::throwgen {
namespace {
// Penetration the solver leaves alone, and the share of the rest it removes per step.
constexpr double kSlop = 0.0005;
constexpr double kCorrection = 0.2;
// Approach speed below which contacts do not bounce, so dice settle instead of chattering.
constexpr double kBounceThreshold = 0.3;
// A die whose speeds stay below these for kSleepDelay seconds is at rest.
constexpr double kSleepSpeed = 0.02;
constexpr double kSleepSpin = 0.25;
constexpr double kSleepDelay = 0.25;

void tangents(V3 n, V3& t1, V3& t2) {
    // The helper must not be nearly parallel to `n`, or the cross product would be too short to
    // normalise. `n` has to be a unit vector so that `t2` comes out as one as well.
    const V3 helper = std::fabs(n.x) < 0.57 ? V3{1, 0, 0} : V3{0, 1, 0};
    t1 = cross(n, helper).normalized();
    t2 = cross(n, t1);
}
}  // namespace

// The default mass 1 and side 0.1 give 0.01 / 6, about 0.00167. As one number serves every axis,
// it never has to be turned with the die.
DiceSimulation::DiceSimulation(const SimSettings& settings, const std::array<DieBody, 2>& dice)
    : settings_(settings), dice_(dice) {
    // A cube's inertia is the same about every axis through its centre.
    inertia_ = settings_.dieMass * settings_.dieSide * settings_.dieSide / 6.0;
}

std::array<V3, 8> DiceSimulation::corners(const DieBody& body) const {
    const double h = settings_.dieSide * 0.5;
    std::array<V3, 8> out;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of `i` pick the sign along x, y and z: i = 5 is (h, -h, h).
        const V3 local{(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
        out[static_cast<std::size_t>(i)] = body.position + body.rotation.rotate(local);
    }
    return out;
}

// Rebuilds the list from the current positions. Contacts are not carried over between steps, so
// their accumulated impulses start at zero each time.
void DiceSimulation::collectContacts() {
    contacts_.clear();
    const double hx = settings_.feltHalfLength;
    const double hz = settings_.feltHalfWidth;
    for (int i = 0; i < 2; ++i) {
        // One corner can add several contacts, for example the felt and two rails in a corner of
        // the table. The rail tests ignore height, so a rail acts like a wall without a top.
        for (const V3& p : corners(dice_[static_cast<std::size_t>(i)])) {
            auto add = [&](V3 normal, double depth, double friction, double restitution) {
                Contact c;
                c.a = i;
                c.point = p;
                c.normal = normal;
                c.depth = depth;
                c.friction = friction;
                c.restitution = restitution;
                contacts_.push_back(c);
            };
            if (p.y < 0) add({0, 1, 0}, -p.y, settings_.feltFriction, settings_.feltRestitution);
            if (p.x > hx) add({-1, 0, 0}, p.x - hx, settings_.railFriction, settings_.railRestitution);
            if (p.x < -hx) add({1, 0, 0}, -hx - p.x, settings_.railFriction, settings_.railRestitution);
            if (p.z > hz) add({0, 0, -1}, p.z - hz, settings_.railFriction, settings_.railRestitution);
            if (p.z < -hz) add({0, 0, 1}, -hz - p.z, settings_.railFriction, settings_.railRestitution);
        }
    }
    const std::size_t before = contacts_.size();
    // Both directions are needed, as each call only tests the corners of its first die against the
    // volume of its second.
    addDiceContacts(0, 1);
    addDiceContacts(1, 0);
    // Edge against edge leaves no corner inside the other cube; the inscribed spheres
    // still keep the dice from passing through each other.
    if (contacts_.size() == before) {
        const V3 d = dice_[0].position - dice_[1].position;
        const double dist = d.length();
        // Coinciding centres give no direction to push in, so they are skipped. Otherwise the
        // spheres, each half a side in radius, overlap once the centres are closer than one side:
        // at side 0.1 and distance 0.08 the depth is 0.02.
        if (dist > 1e-9 && dist < settings_.dieSide) {
            Contact c;
            c.a = 0;
            c.b = 1;
            c.normal = d * (1.0 / dist);
            c.point = dice_[1].position + d * 0.5;
            c.depth = settings_.dieSide - dist;
            c.friction = settings_.diceFriction;
            c.restitution = settings_.diceRestitution;
            contacts_.push_back(c);
        }
    }
    for (Contact& c : contacts_) prepare(c);
}

void DiceSimulation::addDiceContacts(int a, int b) {
    const DieBody& other = dice_[static_cast<std::size_t>(b)];
    const double h = settings_.dieSide * 0.5;
    // For a unit quaternion the conjugate is the inverse, so this turns world directions into the
    // other die's own axes, where its sides are plain coordinate limits.
    const Q4 toLocal = other.rotation.conjugate();
    for (const V3& p : corners(dice_[static_cast<std::size_t>(a)])) {
        const V3 l = toLocal.rotate(p - other.position);
        const double ax = std::fabs(l.x), ay = std::fabs(l.y), az = std::fabs(l.z);
        if (ax >= h || ay >= h || az >= h) continue;
        // Push the corner out through the nearest side of the other die.
        V3 localNormal;
        double depth;
        // The largest coordinate belongs to the nearest side: with h = 0.05, a corner at (0.045,
        // 0.01, 0) leaves along +x with depth 0.005. Ties go to x, then y.
        if (ax >= ay && ax >= az) {
            localNormal = {l.x > 0 ? 1.0 : -1.0, 0, 0};
            depth = h - ax;
        } else if (ay >= az) {
            localNormal = {0, l.y > 0 ? 1.0 : -1.0, 0};
            depth = h - ay;
        } else {
            localNormal = {0, 0, l.z > 0 ? 1.0 : -1.0};
            depth = h - az;
        }
        Contact c;
        c.a = a;
        c.b = b;
        c.point = p;
        // Back in world axes, the normal points out of `b`, which is the direction in which `a`
        // must be pushed.
        c.normal = other.rotation.rotate(localNormal);
        c.depth = depth;
        c.friction = settings_.diceFriction;
        c.restitution = settings_.diceRestitution;
        contacts_.push_back(c);
    }
}

V3 DiceSimulation::pointVelocity(int body, V3 point) const {
    // The felt and rails have index -1 and stand still, so the callers can use one
    // relative-velocity formula for every contact.
    if (body < 0) return {};
    const DieBody& d = dice_[static_cast<std::size_t>(body)];
    return d.velocity + cross(d.angularVelocity, point - d.position);
}

// Also changes sleeping dice; `step` clears whatever speed they pick up.
void DiceSimulation::applyImpulse(int body, V3 point, V3 impulse) {
    if (body < 0) return;
    DieBody& d = dice_[static_cast<std::size_t>(body)];
    d.velocity += impulse * (1.0 / settings_.dieMass);
    d.angularVelocity += cross(point - d.position, impulse) * (1.0 / inertia_);
}

// Works out what stays fixed while the contact is solved. It has to see the velocities before any
// impulse is applied, because the bounce depends on the speed of arrival.
void DiceSimulation::prepare(Contact& c) const {
    tangents(c.normal, c.tangent1, c.tangent2);
    auto effectiveMass = [&](V3 dir) {
        double k = 0;
        for (int body : {c.a, c.b}) {
            if (body < 0) continue;
            const V3 rn = cross(c.point - dice_[static_cast<std::size_t>(body)].position, dir);
            // Each body adds its inverse mass and the ease with which the impulse spins it. Two
            // dice of mass 1 pushed along the line between their centres get no spin term, so k =
            // 2 and the effective mass is 0.5.
            k += 1.0 / settings_.dieMass + dot(rn, rn) / inertia_;
        }
        return k > 0 ? 1.0 / k : 0.0;
    };
    c.massNormal = effectiveMass(c.normal);
    c.massTangent1 = effectiveMass(c.tangent1);
    c.massTangent2 = effectiveMass(c.tangent2);
    const double approach = dot(pointVelocity(c.a, c.point) - pointVelocity(c.b, c.point), c.normal);
    // A negative approach means closing in: -2 at restitution 0.35 asks for a separating speed of
    // 0.7.
    const double bounce = approach < -kBounceThreshold ? -c.restitution * approach : 0.0;
    // Turns overlap into a separating speed: at depth 0.0105 and 240 steps per second, 0.2 * 240 *
    // 0.01 = 0.48.
    const double push = kCorrection / settings_.timestep * std::max(0.0, c.depth - kSlop);
    // The larger of the two is used, not the sum, so pushing dice apart does not add to a bounce
    // that already separates them.
    c.targetSpeed = std::max(bounce, push);
}

void DiceSimulation::solve(Contact& c) {
    const V3 rel = pointVelocity(c.a, c.point) - pointVelocity(c.b, c.point);
    const double vn = dot(rel, c.normal);
    // The clamp is on the running total, not on this change, so a later pass may take back part of
    // an earlier push while the contact never pulls. With 0.5 accumulated and a correction of
    // -0.7, the total becomes 0 and `dn` is -0.5.
    const double total = std::max(0.0, c.impulseNormal + (c.targetSpeed - vn) * c.massNormal);
    const double dn = total - c.impulseNormal;
    c.impulseNormal = total;
    applyImpulse(c.a, c.point, c.normal * dn);
    applyImpulse(c.b, c.point, c.normal * -dn);

    // Coulomb friction, bounded along each tangent by the normal impulse.
    const double limit = c.friction * c.impulseNormal;
    auto friction = [&](V3 t, double mass, double& accumulated) {
        // Read again for each tangent, because the normal impulse and the first tangent have
        // changed the velocities since `rel` was taken.
        const V3 r = pointVelocity(c.a, c.point) - pointVelocity(c.b, c.point);
        const double next = std::clamp(accumulated - dot(r, t) * mass, -limit, limit);
        const double d = next - accumulated;
        accumulated = next;
        applyImpulse(c.a, c.point, t * d);
        applyImpulse(c.b, c.point, t * -d);
    };
    friction(c.tangent1, c.massTangent1, c.impulseTangent1);
    friction(c.tangent2, c.massTangent2, c.impulseTangent2);
}

void DiceSimulation::wake(int body) {
    DieBody& d = dice_[static_cast<std::size_t>(body)];
    d.asleep = false;
    // Without this reset the die would still hold its full still time and could fall asleep again
    // after one slow step.
    d.stillTime = 0;
}

void DiceSimulation::integrate(DieBody& d) {
    const double dt = settings_.timestep;
    // Dividing by 1 + dt * damping keeps the factor between 0 and 1 for any damping that is not
    // negative, so damping can never reverse the motion.
    d.velocity = d.velocity * (1.0 / (1.0 + dt * settings_.linearDamping));
    d.angularVelocity = d.angularVelocity * (1.0 / (1.0 + dt * settings_.angularDamping));
    // Uses the velocity just solved, so the position follows the contact impulses within the same
    // step.
    d.position += d.velocity * dt;
    const V3 w = d.angularVelocity;
    const Q4 spin{w.x, w.y, w.z, 0};
    // The spin stands on the left because angular velocity is in world axes. Half of this product
    // times dt is the change in rotation, and normalising afterwards stops the quaternion's length
    // from drifting.
    const Q4 dq = spin * d.rotation;
    d.rotation = Q4{d.rotation.x + 0.5 * dt * dq.x, d.rotation.y + 0.5 * dt * dq.y, d.rotation.z + 0.5 * dt * dq.z,
                    d.rotation.w + 0.5 * dt * dq.w}
                     .normalized();
}

void DiceSimulation::updateSleep(int i, bool supported) {
    DieBody& d = dice_[static_cast<std::size_t>(i)];
    const bool still = d.velocity.length() < kSleepSpeed && d.angularVelocity.length() < kSleepSpin;
    // One fast or unsupported step starts the count again, so a die that is slow at the top of a
    // bounce does not freeze in the air. At 240 steps per second the delay takes 60 still steps in
    // a row.
    d.stillTime = supported && still ? d.stillTime + settings_.timestep : 0.0;
    if (d.stillTime >= kSleepDelay) {
        d.asleep = true;
        d.velocity = {};
        d.angularVelocity = {};
    }
}

// Advances both dice by one timestep. Gravity comes before the contacts are prepared, so they see
// the speed it adds. Waking comes before solving, and positions move only after the last pass.
// Repeated passes are needed because solving one contact disturbs the others on the same die.
void DiceSimulation::step() {
    for (DieBody& d : dice_)
        if (!d.asleep) d.velocity.y -= settings_.gravity * settings_.timestep;
    collectContacts();

    // A die that is hit wakes up; a sleeping die is otherwise held still.
    for (const Contact& c : contacts_) {
        if (c.b < 0) continue;
        const double approach = dot(pointVelocity(c.a, c.point) - pointVelocity(c.b, c.point), c.normal);
        if (approach < -kSleepSpeed) {
            wake(c.a);
            wake(c.b);
        }
    }
    for (int iteration = 0; iteration < settings_.solverIterations; ++iteration)
        for (Contact& c : contacts_) solve(c);

    bool supported[2] = {false, false};
    for (const Contact& c : contacts_) {
        // Only the felt counts as support: rail normals have y = 0, and contacts between dice are
        // left out by `c.b < 0`.
        if (c.b < 0 && c.normal.y > 0.5) supported[c.a] = true;
    }
    for (int i = 0; i < 2; ++i) {
        DieBody& d = dice_[static_cast<std::size_t>(i)];
        // Impulses from the solver are thrown away here, which makes a sleeping die act as a fixed
        // obstacle until a hit wakes it.
        if (d.asleep) {
            d.velocity = {};
            d.angularVelocity = {};
            continue;
        }
        integrate(d);
        updateSleep(i, supported[i]);
    }
    time_ += settings_.timestep;
}

}  // namespace bs::throwgen

// Rigid-body simulation of two dice on the felt: gravity, contacts with friction and bounce.
#pragma once

#include <array>
#include <vector>

#include "sim_math.h"

namespace bs::throwgen {

struct SimSettings {
    double timestep = 1.0 / 240.0;
    double gravity = 9.81;
    double dieSide = 0.1;
    double dieMass = 1.0;
    double feltHalfLength = 3.0;  // along x
    double feltHalfWidth = 1.5;   // along z
    double feltFriction = 0.45;
    double feltRestitution = 0.35;
    double railFriction = 0.25;
    double railRestitution = 0.55;
    double diceFriction = 0.3;
    double diceRestitution = 0.45;
    double linearDamping = 0.1;   // per second
    double angularDamping = 0.4;  // per second
    int solverIterations = 16;
};

struct DieBody {
    V3 position;
    Q4 rotation;
    V3 velocity;
    V3 angularVelocity;  // world axes, radians per second
    bool asleep = false;
    double stillTime = 0;
};

// Two dice cubes in a room bounded by the felt (y = 0) and four rails. Contacts are
// solved with sequential impulses; the same start gives the same motion, step for step.
class DiceSimulation {
public:
    DiceSimulation(const SimSettings& settings, const std::array<DieBody, 2>& dice);

    void step();
    double time() const { return time_; }
    const DieBody& die(int i) const { return dice_[static_cast<std::size_t>(i)]; }
    bool atRest() const { return dice_[0].asleep && dice_[1].asleep; }
    double inertia() const { return inertia_; }

private:
    struct Contact {
        int a = 0;   // body pushed along the normal
        int b = -1;  // the other body, or -1 for the felt or a rail
        V3 point;
        V3 normal;
        double depth = 0;
        double friction = 0;
        double restitution = 0;
        V3 tangent1, tangent2;
        double massNormal = 0, massTangent1 = 0, massTangent2 = 0;
        double targetSpeed = 0;
        double impulseNormal = 0, impulseTangent1 = 0, impulseTangent2 = 0;
    };

    std::array<V3, 8> corners(const DieBody& body) const;
    void collectContacts();
    void addDiceContacts(int a, int b);
    void prepare(Contact& c) const;
    void solve(Contact& c);
    V3 pointVelocity(int body, V3 point) const;
    void applyImpulse(int body, V3 point, V3 impulse);
    void wake(int body);
    void integrate(DieBody& body);
    void updateSleep(int i, bool supported);

    SimSettings settings_;
    std::array<DieBody, 2> dice_;
    std::vector<Contact> contacts_;
    double inertia_ = 0;
    double time_ = 0;
};

}  // namespace bs::throwgen

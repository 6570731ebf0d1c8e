// The timed bonuses' tables: the level tiers, the bonus and mystery-gift base values, the spin
// wheel's slot amounts, and the wheel's spin worked out step by step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bs {

// 1 to 6 by the level: 2 or below, 3-4, 5-7, 8-11, 12-14, 15 and above.
int bonusTierForLevel(std::int64_t level);
// The tier of the level as last stored under "_level" (not the level in memory).
int storedBonusTier();

// Nine base values of the tier's bonus row; the bonus and the mystery gift pay one times 200,
// the reel's decorative cells show one times 300.
const std::array<std::int64_t, 9>& bonusBaseValues(int tier);
// One base value of the tier's row, drawn uniformly.
std::int64_t drawBonusBase(int tier);

// The twelve amounts of the wheel, slot 0 to 11.
const std::array<std::int64_t, 12>& spinWheelValues(int tier);

// One step of the wheel: which sound plays, how far it turns and how long it waits after.
struct WheelStep {
    int phase = 1;  // 1 fast, 2 and 3 mid, 4 slow
    float angle = 30;
    float wait = 0.001f;
};

struct WheelSpin {
    std::vector<WheelStep> steps;
    int phaseCounts[4] = {0, 0, 0, 0};  // counts of each phase
};

// The whole spin for a step count of 15 to 24: four phases that slow the wheel down; every
// count turns it by 30 degrees in each phase.
WheelSpin planWheelSpin(int randomVal);
// The sound of a phase's steps.
const char* wheelSound(int phase);
// The slot the wheel points at for its angle in degrees: rounded, snapped one slot on when it
// sits between two slots, then one slot per 30 degrees (a full turn is slot 0 again).
int wheelSlotForAngle(float degrees);

}  // namespace bs

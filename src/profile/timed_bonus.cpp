// The timed bonuses' tables and the spin wheel's steps.
#include "profile/timed_bonus.h"

#include <cmath>
#include <string>

#include "engine/random.h"
#include "engine/services.h"
#include "profile/stored_text.h"

namespace bs {
namespace {

constexpr std::array<std::array<std::int64_t, 9>, 6> kBonusRows{{
    {10, 15, 20, 25, 30, 35, 40, 45, 50},
    {20, 30, 40, 50, 60, 70, 80, 90, 100},
    {30, 50, 70, 90, 100, 120, 150, 180, 200},
    {40, 70, 100, 120, 150, 180, 200, 250, 300},
    {50, 100, 150, 180, 200, 220, 250, 300, 400},
    {60, 100, 150, 180, 200, 250, 300, 400, 500},
}};

constexpr std::array<std::array<std::int64_t, 12>, 6> kWheelRows{{
    {1000, 2000, 1500, 4000, 1800, 3000, 5000, 2500, 3500, 4500, 1000, 6000},
    {2000, 3000, 16500, 15000, 1800, 17000, 18000, 19000, 10000, 12000, 5100, 4500},
    {5000, 8000, 16000, 15000, 8000, 27000, 18000, 9000, 120000, 20000, 1000, 55000},
    {10000, 15000, 26500, 15000, 8000, 27000, 8000, 29000, 150000, 30000, 21000, 65000},
    {15000, 20000, 26500, 5000, 8000, 27000, 28000, 29000, 200000, 4000, 31000, 75000},
    {25000, 30000, 36500, 35000, 8000, 17000, 38000, 3900, 300000, 5000, 41000, 190000},
}};

// Clamps the tier to 1 to 6 before making it an index, so tier 0 uses the first row and tier 9 the
// last.
std::size_t row(int tier) { return static_cast<std::size_t>(tier < 1 ? 0 : tier > 6 ? 5 : tier - 1); }

// round() of a single-precision product, halves to even.
int roundProduct(int value, float factor) {
    // Under the default rounding mode 5 * 0.5 = 2.5 gives 2, while 7 * 0.5 = 3.5 gives 4.
    const float product = static_cast<float>(value) * factor;
    return static_cast<int>(std::nearbyintf(product));
}

}  // namespace

// Each limit belongs to the lower tier: level 4 is tier 2 and level 5 is tier 3. Zero and negative
// levels count as tier 1.
int bonusTierForLevel(std::int64_t level) {
    if (level <= 2) return 1;
    if (level <= 4) return 2;
    if (level <= 7) return 3;
    if (level <= 11) return 4;
    if (level <= 14) return 5;
    return 6;
}

int storedBonusTier() {
    std::int64_t level = 1;
    if (const engine::Preferences* prefs = engine::services().prefs) {
        // A stored level that is not a whole number counts as the default, level 1.
        if (const auto parsed = parseInt64Text(prefs->getString("_level", "1"))) level = *parsed;
    }
    return bonusTierForLevel(level);
}

const std::array<std::int64_t, 9>& bonusBaseValues(int tier) { return kBonusRows[row(tier)]; }

std::int64_t drawBonusBase(int tier) {
    const auto& values = bonusBaseValues(tier);
    // The size is passed as the upper argument, so range() must leave that end out; index 9 would
    // lie past the row.
    return values[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(values.size())))];
}

const std::array<std::int64_t, 12>& spinWheelValues(int tier) { return kWheelRows[row(tier)]; }

const char* wheelSound(int phase) {
    if (phase == 1) return "spinwheelfast";
    if (phase == 4) return "spinwheelslow";
    // Phases 2 and 3 share this sound, as does any number outside 1 to 4.
    return "spinwheelmid";
}

// Each count turns the wheel by 30 degrees, as 1 x 30, 2 x 15, 3 x 10 or 6 x 5. A randomVal of 10
// gives counts of 10, 10, 7 and 1, so 28 counts or 840 degrees in all. Zero or less gives no
// steps.
WheelSpin planWheelSpin(int randomVal) {
    WheelSpin spin;
    // Set once and carried from phase to phase: phase 2 starts at the pace phase 1 ended with, and
    // phase 4 sets none of its own.
    float interval = 0.001f;
    float stepAngle = 30;
    int stepsPerCount = 1;
    for (int phase = 1; phase <= 4; ++phase) {
        for (int i = 0; i < randomVal; ++i) {
            ++spin.phaseCounts[phase - 1];
            for (int j = 1; j <= stepsPerCount; ++j) {
                if (phase == 2) {
                    // Set during the first step of a count, before the loop tests j again, so even
                    // the first count of a phase runs its full number of steps.
                    stepsPerCount = 2;
                    stepAngle = 15;
                } else if (phase == 3) {
                    stepsPerCount = 3;
                    stepAngle = 10;
                } else if (phase == 4) {
                    stepsPerCount = 6;
                    stepAngle = 5;
                    // Shrinks on every step, which also shortens the outer loop: 7 falls to 3, 1
                    // and 0 within the first count, and the phase ends after that count.
                    randomVal = roundProduct(randomVal, 0.4f);
                }
                if ((phase == 1 || phase == 2) && roundProduct(randomVal, 0.3f) < i) interval = 0.02f;
                if (roundProduct(randomVal, 0.5f) < i) {
                    if (phase == 1) interval = 0.05f;
                    if (phase == 2) interval = 0.1f;
                    // Applies again on each step, so the phase closes in from both sides: starting
                    // from 10, the count at i = 6 lowers it to 9, 8 and 7, and the loop stops at i
                    // = 7.
                    if (phase == 3) randomVal = roundProduct(randomVal, 0.9f);
                }
                if (phase == 3 && roundProduct(randomVal, 0.85f) < i) interval = 0.2f;
                spin.steps.push_back({phase, stepAngle, interval});
            }
        }
    }
    return spin;
}

int wheelSlotForAngle(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its argument, so -30 arrives as -30 and becomes 330 here.
    if (wrapped < 0) wrapped += 360;
    int rounded = static_cast<int>(std::lround(wrapped));
    // An angle between two slots moves up to the next one: 45 becomes 75, and 75 / 30 is slot 2.
    // The final modulo brings 331, raised to 361, back to slot 0.
    if (rounded % 30 != 0) rounded += 30;
    return (rounded / 30) % 12;
}

}  // namespace bs

// The phase of a round (come-out, or a point marked) and how a roll moves it on.
#pragma once

#include "rules/line_keys.h"

namespace bs::rules {

struct Phase {
    bool isComeOutRoll = true;
    int marker = 0;

    static constexpr Phase comeOut() { return {true, 0}; }
    static constexpr Phase point(int number) { return {false, number}; }

    // True for the two shapes a phase may take: (true, 0) or (false, a point number).
    bool isValid() const;

    friend constexpr bool operator==(const Phase&, const Phase&) = default;
};

// The phase after a roll of `total`: a come-out point number marks the point; the point or a
// seven ends it (point made, seven-out); every other total leaves the phase as it was.
// Inline: the simulator moves the phase on every roll.
inline Phase phaseAfterRoll(Phase phase, int total) {
    if (phase.isComeOutRoll) return isPointNumber(total) ? Phase::point(total) : Phase::comeOut();
    if (total == phase.marker || total == 7) return Phase::comeOut();
    return phase;
}

}  // namespace bs::rules

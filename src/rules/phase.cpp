// The phase of a round and its transition after a roll.
#include "rules/phase.h"

#include "rules/line_keys.h"

namespace bs::rules {

bool Phase::isValid() const {
    return isComeOutRoll ? marker == 0 : isPointNumber(marker);
}

Phase phaseAfterRoll(Phase phase, int total) {
    if (phase.isComeOutRoll) return isPointNumber(total) ? Phase::point(total) : Phase::comeOut();
    if (total == phase.marker || total == 7) return Phase::comeOut();
    return phase;
}

}  // namespace bs::rules

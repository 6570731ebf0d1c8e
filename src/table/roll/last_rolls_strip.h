// The last-rolls strip of the top bar, as both tables keep it: five slots, newest on the left,
// each showing the first die above the second. The strip's objects are built by the scene
// (makeLastRollsStrip); these functions move its pictures along.
#pragma once

#include <array>
#include <string>

#include "engine/object.h"
#include "engine/widgets.h"

namespace bs {

class LastRollsStrip {
public:
    // The strip's "Upper" or "Lower" picture of `slot`, or null.
    static engine::Image* slotImage(const engine::GameObject* strip, int slot, bool upper);
    static int slotCount(const engine::GameObject* strip);

    // Shows a roll in the first slot. Older rolls move one slot along and the oldest drops off
    // the end once the strip is full; `shown` counts the slots in use.
    static void push(engine::GameObject* strip, int& shown, const std::array<std::string, 6>& faces, int die1,
                     int die2);
    // Empties every slot.
    static void clear(engine::GameObject* strip, int& shown);
};

}  // namespace bs

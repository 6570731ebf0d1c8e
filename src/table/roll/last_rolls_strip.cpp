// The last-rolls strip both tables keep in their top bar.
#include "table/roll/last_rolls_strip.h"

#include <algorithm>
#include <cstddef>

namespace bs {

// Moves rolls along the strip by copying sprites between fixed slots; the slot objects stay where
// they are. push raises the caller's count up to the number of slots, shifts the older pictures
// and then writes the new dice into slot 0, while clear takes the count back to 0. A null strip
// counts as zero slots, and a missing picture is skipped.
int LastRollsStrip::slotCount(const engine::GameObject* strip) { return strip ? strip->childCount() : 0; }

engine::Image* LastRollsStrip::slotImage(const engine::GameObject* strip, int slot, bool upper) {
    if (!strip || slot < 0 || slot >= strip->childCount()) return nullptr;
    const engine::GameObject* picture = strip->child(slot)->find(upper ? "Upper" : "Lower");
    return picture ? picture->get<engine::Image>() : nullptr;
}

void LastRollsStrip::push(engine::GameObject* strip, int& shown, const std::array<std::string, 6>& faces, int die1,
                          int die2) {
    const int slots = slotCount(strip);
    if (slots == 0) return;
    if (shown < slots) ++shown;
    // Runs from the far end down so that each sprite is read before it is overwritten. With shown
    // = 3, slot 2 takes slot 1, then slot 1 takes slot 0; the other direction would spread slot 0
    // over the strip.
    for (int slot = shown - 1; slot >= 1; --slot)
        for (bool up : {true, false})
            if (engine::Image* to = slotImage(strip, slot, up))
                if (const engine::Image* from = slotImage(strip, slot - 1, up)) to->sprite = from->sprite;
    // Slots start out transparent, both when built and after clear, so a slot coming into use must
    // be made opaque.
    for (int slot = 0; slot < shown; ++slot)
        for (bool up : {true, false})
            if (engine::Image* image = slotImage(strip, slot, up)) image->color = engine::Color::white();
    // Clamping keeps the index in 0..5: a value of 0 shows face 1, and 7 shows face 6.
    auto face = [&faces](int value) { return faces[static_cast<std::size_t>(std::clamp(value, 1, 6) - 1)]; };
    if (engine::Image* top = slotImage(strip, 0, true)) top->sprite = face(die1);
    if (engine::Image* bottom = slotImage(strip, 0, false)) bottom->sprite = face(die2);
}

void LastRollsStrip::clear(engine::GameObject* strip, int& shown) {
    shown = 0;
    for (int slot = 0; slot < slotCount(strip); ++slot)
        for (bool up : {true, false})
            if (engine::Image* image = slotImage(strip, slot, up)) {
                image->sprite.clear();
                image->color.a = 0;
            }
}

}  // namespace bs

// The 3D templates of a table scene: chips, chip stacks, the bet box, the floating label, the
// OFF marker, the two pucks and the table model with its hit-testing layer.
//
// Chips and everything drawn on the layout live in the drawing space of `Layer` and of the
// seats' flight layers, which are scaled by kChipSpaceScale: one chip there is kChipStep high,
// so a drawn stack and a flying stack have the same size.
#pragma once

#include <array>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "table/table_gui_layout.h"

namespace bs {

struct ChipLook {
    engine::Color body;
    engine::Color stripe;
    const char* picture;  // the chip seen from above, for the chip buttons and the stack tops
};

// The local player's four denominations, lowest first, then everyone else's chip.
extern const std::array<ChipLook, 5> kChipLooks;

// A chip's top face carries its picture and, in a child "Value", the value written on its inlay.
engine::GameObject* makeChipTemplate(engine::GameObject* holder, const std::string& name, ChipLook look);
// A stack of `chips` chips, bottom at the object's origin.
engine::GameObject* makeChipStackTemplate(engine::GameObject* holder, const std::string& name, int chips);
// Its first child carries the amount text.
engine::GameObject* makeBetBoxTemplate(engine::GameObject* holder);
engine::GameObject* makeFloatingLabelTemplate(engine::GameObject* holder);
engine::GameObject* makeOffMarkerTemplate(engine::GameObject* holder);
// A puck of the point: "ON" white, "OFF" black.
engine::GameObject* makePuck(engine::GameObject* parent, const std::string& name, bool on);
// The felt with its hit-testing layer reading `layout`; the reference rectangle sits where the
// layout says, or flat on the felt when there is no layout.
engine::GameObject* makeTableModelTemplate(engine::GameObject* holder, const TableLayoutAsset* layout);

}  // namespace bs

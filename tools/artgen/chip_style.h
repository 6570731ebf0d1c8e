// The chip drawing, shared by the chip pictures and the rack.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "paint.h"

namespace bs::artgen {

struct ChipColours {
    Rgb body;
    Rgb spot;
};

// A chip of radius `r` centred on (cx, cy).
void drawChip(const Canvas& c, const ChipColours& k, double cx, double cy, double r);

// The chip colours by name, in the tables' order (lowest value first), then the rack's own.
const std::vector<std::pair<std::string, ChipColours>>& chipColours();

}  // namespace bs::artgen

// Turns the felt description into the table layout asset, and checks a layout against the
// line catalogue: every tappable line has a region, every seat has a spot for every line
// that can hold chips, and nothing lies off the felt or on top of something else.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "felt_description.h"
#include "table/table_gui_layout.h"

namespace bs::layoutgen {

// The scenes whose tables use the layout.
inline constexpr std::array<std::string_view, 2> kTableScenes = {"Craps_Offline3D_2", "Craps_Multiplayer3D2"};
// The widest chip the layout leaves room for: stacks closer than this would touch.
inline constexpr float kChipFootprint = 0.12f;

// The line keys a player taps, and the position keys every seat needs (all seats 0 to 3).
std::vector<std::string> tappableLines();
std::vector<std::string> requiredPositionKeys();

struct BuildResult {
    TableLayoutAsset asset;
    std::vector<std::string> problems;   // empty when the felt describes a complete layout
};

BuildResult buildLayout(const FeltDescription& felt);

// Everything that is wrong with a layout for a felt of the given size, in a stable order.
std::vector<std::string> validateLayout(const TableLayoutAsset& asset, float feltWidth, float feltDepth);

}  // namespace bs::layoutgen

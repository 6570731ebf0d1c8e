// The printed felt, read from the felt description asset: what the table draws of it.
//
// Only what is printed on the cloth is read here: its size and colours, every area's
// rectangle, fill and outline, and the labels. Coordinates are felt units: x to the
// player's right, y towards the player, so felt (x, y) lies at local (x, 0, y) of the felt
// object. A label's `rotation` turns it counter-clockwise as seen from above.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace bs::table {

struct FeltLabelArt {
    std::string text;
    float x = 0, y = 0;
    float size = 0.1f;  // height of one line
    engine::Color color;
    bool bold = false;
    float rotation = 0;  // degrees
};

struct FeltAreaArt {
    float left = 0, top = 0, right = 0, bottom = 0;  // top is the far edge (smaller y)
    std::optional<engine::Color> fill;
    bool outline = true;
    std::vector<FeltLabelArt> labels;
};

struct FeltArt {
    float width = 6, depth = 3;
    engine::Color cloth{0.04f, 0.42f, 0.23f, 1};
    engine::Color lineColor{0.95f, 0.93f, 0.86f, 1};
    engine::Color textColor{0.95f, 0.93f, 0.86f, 1};
    float lineWidth = 0.012f;
    std::vector<FeltAreaArt> areas;
};

struct FeltArtLoad {
    std::optional<FeltArt> art;  // empty on failure
    std::string error;
};

FeltArtLoad parseFeltArt(std::string_view jsonText);
FeltArtLoad loadFeltArt(const std::filesystem::path& file);

// "#RRGGBB" or "#RRGGBBAA"; none for anything else.
std::optional<engine::Color> parseHexColor(std::string_view text);

}  // namespace bs::table

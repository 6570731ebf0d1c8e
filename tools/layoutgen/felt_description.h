// The felt description (assets/table/felt.json): what is printed on the cloth, where each
// line is tapped, where each seat's chips stack and where the puck sits.
//
// Coordinates are felt units (= world units): x to the player's right, y towards the player,
// origin in the middle of the felt, so felt (x, y) is world (x, 0, y). docs/table-layout.md
// describes every member.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/table_gui_layout.h"

namespace bs::layoutgen {

namespace qs = Quillmarsh::Scripts;

// Felt coordinates are kept in double precision until the layout is written, so that edges
// typed as 2.95 and -1.15 give a width of exactly 4.1 and not 4.0999999.
struct FeltPoint {
    double x = 0, y = 0;
};

inline constexpr std::string_view kFeltFormat = "brightstake-felt";
inline constexpr int kFeltVersion = 1;
inline constexpr int kSeatCount = 4;

struct FeltLabel {
    std::string text;
    FeltPoint at;
    double size = 0.1;           // height of one line of text
    qs::ColorRGBA color;
    bool bold = false;
    double rotation = 0;         // degrees, counter-clockwise as seen from above
};

struct FeltArea {
    std::string line;            // line key tapped here; empty for a printed area only
    double left = 0, top = 0, right = 0, bottom = 0;   // top is the far edge (smaller y)
    std::optional<qs::ColorRGBA> fill;                // none: the cloth shows through
    bool outline = true;
    std::vector<FeltLabel> labels;

    double width() const { return right - left; }
    double depth() const { return bottom - top; }
    FeltPoint centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

struct FeltStack {
    std::string line;            // line key (or "player"), before the seat index is appended
    std::array<FeltPoint, kSeatCount> seats;
    double height = 0;           // above the stack height of the felt
};

struct FeltPuck {
    double height = 0;
    FeltPoint off;
    std::vector<std::pair<std::string, FeltPoint>> on;   // "lay4" ... "lay10"
};

struct FeltDescription {
    double width = 6, depth = 3;
    qs::ColorRGBA cloth, lineColor, textColor;
    double lineWidth = 0.01;
    double stackHeight = 0;
    std::vector<FeltArea> areas;
    std::vector<FeltStack> stacks;
    FeltPuck puck;
};

struct FeltLoad {
    std::optional<FeltDescription> felt;   // empty on failure
    std::string error;
};

FeltLoad parseFelt(std::string_view jsonText);
FeltLoad loadFelt(const std::string& path);

}  // namespace bs::layoutgen

// Laying out a string in lines of glyph quads: wrapping, alignment and vertical centring.
#pragma once

#include <string>
#include <vector>

#include "engine/widgets.h"
#include "platform/gl/font_atlas.h"

namespace bs::platform {

struct TextStyle {
    FontFace face = FontFace::Regular;
    float size = 32;  // em, in the units of the box
    engine::Text::Align align = engine::Text::Align::Center;
};

// One glyph's quad in the box's coordinates (origin at the box's centre, y up) and its
// corners in the atlas.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// Width of one line of text (no line breaks) in the style's units.
float measureLine(FontAtlas& atlas, const TextStyle& style, const std::string& text);

enum class Wrap { Never, AtWidth };

// Lays the text out in a box `width` wide centred on the origin: lines break at "\n" and,
// with Wrap::AtWidth, between words where a line would grow wider than the box; the block
// of lines is centred vertically on the origin. A width of 0 aligns the text on the origin.
void layoutText(FontAtlas& atlas, const TextStyle& style, const std::string& text, float width, Wrap wrap,
                std::vector<GlyphQuad>& out);

}  // namespace bs::platform

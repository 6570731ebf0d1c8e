// Pictures of the table and its room: the puck's two sides, the ring around the chosen chip,
// the dealer's chip rack seen from above, the padded rail and six casino carpets.
#include <cmath>

#include "chip_style.h"
#include "pictures.h"

namespace bs::artgen {
namespace {

// Draws the table's parts and the room's carpets on a Canvas and registers each drawing as a
// catalogue recipe. The puck and the ring take their measures from the canvas size, while the
// rack, the rail and the carpets mix that with fixed pixel sizes. Both puck sides share one
// function, and the six carpets share another that is steered by a Carpet value. Adding a recipe
// draws nothing: it stores a function that runs once it is handed a canvas.
void drawPuck(const Canvas& c, bool on) {
    // Only the width is read, so the canvas has to be square. At 128 the rim radius is 61.44, just
    // inside the half width of 64.
    const double s = c.width(), m = s / 2;
    const Rgb body = on ? Rgb::hex(0xF7F7F2) : Rgb::hex(0x141416);
    const Rgb ink = on ? Rgb::hex(0x141416) : Rgb::hex(0xF7F7F2);
    c.circle(m, m, s * 0.48);
    c.fillRadial(body.mixed(Rgb{1, 1, 1, 1}, 0.2), body.scaled(on ? 0.85 : 1.0), m * 0.8, m * 0.7, s * 0.6);
    c.circle(m, m, s * 0.4);
    c.stroke(on ? Rgb::hex(0xC8302F) : Rgb::hex(0x6E6E76), s * 0.045);
    c.text(on ? "ON" : "OFF", m, m, s * (on ? 0.34 : 0.27), Face::Bold, ink);
}

// A white ring with a soft glow on both sides; the scenes tint it.
void drawRing(const Canvas& c) {
    const double s = c.width(), m = s / 2;
    // Six faint strokes share one radius and shrink from 0.12 s to 0.02 s wide. They pile up near
    // the line and thin out away from it, which makes the glow. The widest reaches 0.44 + 0.06 =
    // 0.5 of the width, exactly the canvas edge, so a larger radius or stroke would be cut off.
    for (int i = 6; i >= 1; --i) {
        c.circle(m, m, s * 0.44);
        c.stroke(Rgb{1, 1, 1, 0.07}, s * 0.02 * i);
    }
    c.circle(m, m, s * 0.44);
    c.stroke(Rgb{1, 1, 1, 1}, s * 0.035);
}

// The rack from above: a wooden tray with six grooves of chips seen on edge.
void drawRack(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    c.roundedRect(0, 0, w, h, h * 0.18);
    c.fillVertical(Rgb::hex(0x6B3E1E), Rgb::hex(0x3A1F0E), 0, h);
    const auto& colours = chipColours();
    // Indexes into chipColours(), one per groove from left to right, with 4 left out. The lookup
    // below needs the list to have an entry 6.
    const int order[] = {0, 1, 2, 3, 5, 6};
    for (int g = 0; g < 6; ++g) {
        // Grooves are 0.148 of the width at a pitch of 0.158, so 0.01 of wood shows between them.
        // The sixth ends at 0.968, which nearly matches the 0.03 margin on the left.
        const double x0 = w * 0.03 + g * w * 0.158, gw = w * 0.148;
        c.roundedRect(x0, h * 0.14, gw, h * 0.72, h * 0.1);
        c.fill(Rgb::hex(0x24120A));
        const ChipColours& k = colours[static_cast<std::size_t>(order[g])].second;
        // Chip edges: thin bands in the body colour with spot marks.
        for (double x = x0 + 4; x < x0 + gw - 6; x += 7) {
            // Bands 5.5 wide at a pitch of 7 let 1.5 of the dark groove show between chips. On the
            // 384 wide picture a groove is about 56.8 wide and holds seven bands.
            c.roundedRect(x, h * 0.18, 5.5, h * 0.64, 2);
            c.fillVertical(k.body.mixed(Rgb{1, 1, 1, 1}, 0.2), k.body.scaled(0.7), h * 0.18, h * 0.82);
            cairo_rectangle(cr, x, h * 0.42, 5.5, h * 0.16);
            c.fill(k.spot.withAlpha(0.85));
        }
    }
}

// The padded rail around the felt: dark leather with a sheen along its crown and a stitched seam.
void drawRail(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.07, 0.04, 0.03);
    cairo_pattern_add_color_stop_rgb(p, 0.35, 0.33, 0.19, 0.11);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.42, 0.25, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 0.7, 0.22, 0.12, 0.07);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.06, 0.03, 0.02);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases only the one made
    // above.
    cairo_pattern_destroy(p);
    const double dashes[] = {6, 5};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, 0, h * 0.78);
    cairo_line_to(cr, w, h * 0.78);
    c.stroke(Rgb{0.75, 0.6, 0.4, 0.5}, 1.5);
    // The dash pattern stays in the cairo context, so without this reset later strokes on the same
    // canvas would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

struct Carpet {
    Rgb ground, motif, accent;
    int pattern;  // 0 diamonds, 1 rings, 2 stars, 3 scales, 4 lattice, 5 dots
};

// A casino carpet: a repeating motif in three colours over the whole picture.
void drawCarpet(const Canvas& c, const Carpet& k) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    c.fill(k.ground);
    constexpr double kTile = 32;
    // Both loops run one tile past the edge because some motifs put their accent on the tile's top
    // left corner. At 256 by 160 the extra column at x = 256 and row at y = 160 supply the halves
    // of the dots that lie on the right and bottom edges.
    for (double y = 0; y < h + kTile; y += kTile)
        for (double x = 0; x < w + kTile; x += kTile) {
            const double cx = x + kTile / 2, cy = y + kTile / 2;
            switch (k.pattern) {
                case 0:
                    cairo_move_to(cr, cx, cy - 12);
                    cairo_line_to(cr, cx + 12, cy);
                    cairo_line_to(cr, cx, cy + 12);
                    cairo_line_to(cr, cx - 12, cy);
                    cairo_close_path(cr);
                    c.fill(k.motif);
                    c.circle(cx, cy, 3);
                    c.fill(k.accent);
                    break;
                case 1:
                    c.circle(cx, cy, 10);
                    c.stroke(k.motif, 3);
                    c.circle(x, y, 4);
                    c.fill(k.accent);
                    break;
                case 2:
                    for (int i = 0; i < 4; ++i) {
                        // Each line runs through the centre to both sides, so four angles 45
                        // degrees apart give a star of eight points.
                        const double a = i * M_PI / 4;
                        cairo_move_to(cr, cx - std::cos(a) * 11, cy - std::sin(a) * 11);
                        cairo_line_to(cr, cx + std::cos(a) * 11, cy + std::sin(a) * 11);
                    }
                    c.stroke(k.motif, 2.5);
                    c.circle(cx, cy, 3.5);
                    c.fill(k.accent);
                    break;
                case 3:
                    // Without a fresh path, cairo_arc would first draw a line from a leftover
                    // current point to the start of the arc.
                    cairo_new_path(cr);
                    // With y pointing down, 0 to pi is the lower half of the circle. The radius is
                    // half a tile, so neighbouring arcs meet at the tile sides.
                    cairo_arc(cr, cx, y, kTile / 2, 0, M_PI);
                    c.stroke(k.motif, 3);
                    c.circle(x, cy, 2.5);
                    c.fill(k.accent);
                    break;
                case 4:
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x + kTile, y + kTile);
                    cairo_move_to(cr, x + kTile, y);
                    cairo_line_to(cr, x, y + kTile);
                    c.stroke(k.motif, 2);
                    c.circle(cx, cy, 4);
                    c.fill(k.accent);
                    break;
                default:
                    c.circle(cx, cy, 6);
                    c.fill(k.motif);
                    c.circle(x, y, 3);
                    c.fill(k.accent);
                    break;
            }
        }
}

}  // namespace

void addTablePictures(std::vector<PictureRecipe>& out) {
    out.push_back({"table/puck_on", "the puck, ON side", 128, 128, [](Canvas& c) { drawPuck(c, true); }});
    out.push_back({"table/puck_off", "the puck, OFF side", 128, 128, [](Canvas& c) { drawPuck(c, false); }});
    out.push_back({"table/chip_ring", "the ring around the chosen chip", 160, 160, drawRing});
    out.push_back({"table/chip_rack", "the dealer's chip rack from above", 384, 72, drawRack});
    out.push_back({"table/rail", "the padded rail around the felt", 256, 32, drawRail});
    const Carpet carpets[] = {
        {Rgb::hex(0x3A1414), Rgb::hex(0x6A2222), Rgb::hex(0xC9A03A), 0},
        {Rgb::hex(0x142234), Rgb::hex(0x24466A), Rgb::hex(0xC9A03A), 1},
        {Rgb::hex(0x1E2A16), Rgb::hex(0x3C5A2A), Rgb::hex(0xD0B050), 2},
        {Rgb::hex(0x2A1630), Rgb::hex(0x4E2A5C), Rgb::hex(0xD09A40), 3},
        {Rgb::hex(0x2E2010), Rgb::hex(0x5A3E1E), Rgb::hex(0xB03030), 4},
        {Rgb::hex(0x102A2A), Rgb::hex(0x1E5050), Rgb::hex(0xD0A848), 5},
    };
    for (int i = 0; i < 6; ++i) {
        // Copied, and captured by value below, because the recipe draws long after this local
        // array is gone.
        const Carpet k = carpets[i];
        out.push_back({"table/floor" + std::to_string(i), "room carpet " + std::to_string(i), 256, 160,
                       [k](Canvas& c) { drawCarpet(c, k); }});
    }
}

}  // namespace bs::artgen

// Casino chips seen from above, one per chip colour of the tables: a body with six edge
// spots, a dashed ring and an ivory inlay. The inlay is left blank because the value is
// written on it by the interface (the same chip colour carries a different value at each
// table, and online tables take their values from the server).
#include <cmath>

#include "chip_style.h"
#include "pictures.h"

namespace bs::artgen {

void drawChip(const Canvas& c, const ChipColours& k, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    // A soft shadow under the rim, so the chip stands off the felt and off a button bar.
    c.circle(cx, cy + r * 0.03, r);
    c.fill(Rgb{0, 0, 0, 0.35});
    c.circle(cx, cy, r * 0.97);
    c.fillRadial(k.body.mixed(Rgb{1, 1, 1, 1}, 0.18), k.body.scaled(0.82), cx - r * 0.3, cy - r * 0.35, r * 1.35);
    // Six edge spots, each a rounded block across the rim.
    for (int i = 0; i < 6; ++i) {
        const double a = (i + 0.5) * M_PI / 3;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        c.roundedRect(r * 0.70, -r * 0.17, r * 0.25, r * 0.34, r * 0.05);
        c.fill(k.spot);
        cairo_restore(cr);
    }
    // The rim's own edge and a dashed ring inside it.
    c.circle(cx, cy, r * 0.955);
    c.stroke(k.body.scaled(0.6), r * 0.03);
    const double dashes[] = {r * 0.16, r * 0.09};
    cairo_set_dash(cr, dashes, 2, 0);
    c.circle(cx, cy, r * 0.63);
    c.stroke(k.spot.withAlpha(0.9), r * 0.04);
    cairo_set_dash(cr, nullptr, 0, 0);
    // The inlay: ivory with a ring in the spot colour, where the value is written.
    c.circle(cx, cy, r * 0.56);
    c.fill(k.spot);
    c.circle(cx, cy, r * 0.5);
    c.fillRadial(Rgb::hex(0xFFFEF8), Rgb::hex(0xE4E0D2), cx - r * 0.1, cy - r * 0.15, r * 0.6);
    // Light from the top left.
    c.circle(cx, cy, r * 0.97);
    c.fillRadial(Rgb{1, 1, 1, 0.16}, Rgb{1, 1, 1, 0}, cx - r * 0.45, cy - r * 0.5, r * 0.9);
}

const std::vector<std::pair<std::string, ChipColours>>& chipColours() {
    static const std::vector<std::pair<std::string, ChipColours>> all = {
        {"white", {Rgb::hex(0xEEEDE6), Rgb::hex(0x2F5BD6)}},
        {"red", {Rgb::hex(0xC61F22), Rgb::hex(0xF7F7F2)}},
        {"green", {Rgb::hex(0x1B8C42), Rgb::hex(0xF7F7F2)}},
        {"black", {Rgb::hex(0x1C1C22), Rgb::hex(0xE6B833)}},
        {"purple", {Rgb::hex(0x7334A3), Rgb::hex(0xF7F7F2)}},
        {"blue", {Rgb::hex(0x2648BF), Rgb::hex(0xF7F7F2)}},
        {"gold", {Rgb::hex(0xD9A521), Rgb::hex(0x5A3A0A)}},
    };
    return all;
}

void addChipPictures(std::vector<PictureRecipe>& out) {
    for (const auto& [name, colours] : chipColours()) {
        const ChipColours k = colours;
        out.push_back({"chips/" + name, "a " + name + " casino chip from above, blank inlay for its value", 128, 128,
                       [k](Canvas& c) { drawChip(c, k, 64, 64, 62); }});
    }
}

}  // namespace bs::artgen

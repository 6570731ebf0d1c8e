// The pictures of rewards and promotions: the badge of each achievement ladder, the mystery
// chest's body and lid, the player's default portrait and the house-ad slides that show the
// game (the felt, the dice and the chips).
#include <array>
#include <cmath>

#include "chip_style.h"
#include "pictures.h"

namespace bs::artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct BadgeLook {
    const char* name;  // the badge tile's name in the rewards panel
    const char* mark;  // what the medal shows
    unsigned colour;   // the medal's metal
    unsigned ribbon;
};

// A medal on two ribbon tails: a rim with notches, a face lit from the top left, its mark.
void drawBadge(const Canvas& c, const BadgeLook& b) {
    cairo_t* cr = c.cr();
    const double s = c.width(), m = s / 2;
    const Rgb metal = Rgb::hex(b.colour), ribbon = Rgb::hex(b.ribbon);
    // The ribbon tails behind the medal.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, m + side * s * 0.08, m);
        cairo_line_to(cr, m + side * s * 0.30, s * 0.98);
        cairo_line_to(cr, m + side * s * 0.20, s * 0.90);
        cairo_line_to(cr, m + side * s * 0.12, s * 0.99);
        cairo_line_to(cr, m - side * s * 0.06, m + s * 0.1);
        cairo_close_path(cr);
        c.fill(side < 0 ? ribbon : ribbon.scaled(0.8));
    }
    // Sixteen notches around the rim.
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * kPi * i / 16;
        c.circle(m + std::cos(a) * s * 0.36, m * 0.92 + std::sin(a) * s * 0.36, s * 0.06);
        c.fill(metal.scaled(0.75));
    }
    c.circle(m, m * 0.92, s * 0.37);
    c.fill(metal.scaled(0.75));
    c.circle(m, m * 0.92, s * 0.33);
    c.fillRadial(metal.mixed(Rgb{1, 1, 1, 1}, 0.55), metal.scaled(0.85), m * 0.8, m * 0.7, s * 0.45);
    c.circle(m, m * 0.92, s * 0.27);
    c.stroke(Rgb{1, 1, 1, 0.5}, s * 0.015);
    c.text(b.mark, m, m * 0.92, s * 0.30, Face::Bold, metal.scaled(0.45), s * 0.44);
}

// The chest's body, in light greys the scene tints with the wood's colour and its glow: planks,
// two iron bands, corner plates with rivets and a keyhole plate.
void drawChestBody(const Canvas& c, double glow) {
    const double w = c.width(), h = c.height();
    c.roundedRect(2, 2, w - 4, h - 4, 10);
    c.fillVertical(Rgb{0.92 + glow, 0.92 + glow, 0.92 + glow, 1}, Rgb{0.62, 0.62, 0.62, 1}, 0, h);
    cairo_t* cr = c.cr();
    for (int plank = 1; plank < 4; ++plank) {
        const double y = h * plank / 4.0;
        cairo_move_to(cr, 6, y);
        cairo_line_to(cr, w - 6, y);
    }
    c.stroke(Rgb{0.35, 0.35, 0.35, 0.6}, 2.5);
    for (double x : {w * 0.2, w * 0.8}) {
        c.roundedRect(x - 9, 2, 18, h - 4, 3);
        c.fillVertical(Rgb{0.5, 0.5, 0.52, 1}, Rgb{0.32, 0.32, 0.34, 1}, 0, h);
        for (double y : {h * 0.15, h * 0.5, h * 0.85}) {
            c.circle(x, y, 3.2);
            c.fill(Rgb{0.85, 0.85, 0.85, 1});
        }
    }
    // The keyhole plate in the middle of the front, just under the lid.
    c.roundedRect(w / 2 - 22, 6, 44, 52, 8);
    c.fillVertical(Rgb{1, 0.95, 0.75, 1}, Rgb{0.8, 0.68, 0.35, 1}, 6, 58);
    c.circle(w / 2, 26, 6);
    c.fill(Rgb{0.15, 0.12, 0.08, 1});
    cairo_move_to(cr, w / 2 - 4, 28);
    cairo_line_to(cr, w / 2 + 4, 28);
    cairo_line_to(cr, w / 2 + 2, 44);
    cairo_line_to(cr, w / 2 - 2, 44);
    cairo_close_path(cr);
    c.fill(Rgb{0.15, 0.12, 0.08, 1});
    c.roundedRect(2, 2, w - 4, h - 4, 10);
    c.stroke(Rgb{0.3, 0.3, 0.3, 1}, 3);
}

// The chest's rounded lid in greys, with its band and a rim of light along the top.
void drawChestLid(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_move_to(cr, 3, h - 3);
    cairo_line_to(cr, 3, h * 0.45);
    cairo_curve_to(cr, 3, 4, w - 3, 4, w - 3, h * 0.45);
    cairo_line_to(cr, w - 3, h - 3);
    cairo_close_path(cr);
    c.fillVertical(Rgb{1, 1, 1, 1}, Rgb{0.66, 0.66, 0.66, 1}, 0, h);
    cairo_move_to(cr, 3, h - 3);
    cairo_line_to(cr, 3, h * 0.45);
    cairo_curve_to(cr, 3, 4, w - 3, 4, w - 3, h * 0.45);
    cairo_line_to(cr, w - 3, h - 3);
    cairo_close_path(cr);
    c.stroke(Rgb{0.3, 0.3, 0.3, 1}, 3);
    for (double x : {w * 0.2, w * 0.8}) {
        c.roundedRect(x - 9, h * 0.18, 18, h * 0.8, 3);
        c.fillVertical(Rgb{0.55, 0.55, 0.57, 1}, Rgb{0.34, 0.34, 0.36, 1}, 0, h);
    }
    c.roundedRect(4, h - 16, w - 8, 12, 4);
    c.fill(Rgb{0.45, 0.45, 0.47, 1});
}

// A die seen from above at (cx, cy), turned by `turn` radians, showing `face`.
void drawDieTop(const Canvas& c, double cx, double cy, double size, double turn, int face) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    c.roundedRect(-size / 2 + 3, -size / 2 + 5, size, size, size * 0.18);
    c.fill(Rgb{0, 0, 0, 0.35});
    c.roundedRect(-size / 2, -size / 2, size, size, size * 0.18);
    c.fillRadial(Rgb{1, 1, 1, 1}, Rgb::hex(0xD8D8D8), -size * 0.2, -size * 0.2, size);
    static constexpr std::array<std::array<int, 9>, 6> kPips{{{0, 0, 0, 0, 1, 0, 0, 0, 0},
                                                             {1, 0, 0, 0, 0, 0, 0, 0, 1},
                                                             {1, 0, 0, 0, 1, 0, 0, 0, 1},
                                                             {1, 0, 1, 0, 0, 0, 1, 0, 1},
                                                             {1, 0, 1, 0, 1, 0, 1, 0, 1},
                                                             {1, 0, 1, 1, 0, 1, 1, 0, 1}}};
    for (int i = 0; i < 9; ++i)
        if (kPips[static_cast<std::size_t>(face - 1)][static_cast<std::size_t>(i)]) {
            c.circle((i % 3 - 1) * size * 0.28, (i / 3 - 1) * size * 0.28, size * 0.09);
            c.fill(Rgb::hex(0x1A1A1A));
        }
    cairo_restore(cr);
}

struct Slide {
    const char* name;
    const char* description;
    const char* headline;
    int die1, die2;
    int chips;  // how many chips are stacked on the felt
};

// A house-ad slide: the felt under a spotlight with its rail, a pass line, two dice in the
// air and a stack of chips, and the slide's headline on a gold band.
void drawSlide(const Canvas& c, const Slide& s) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    c.roundedRect(0, 0, w, h, 24);
    c.fill(Rgb::hex(0x4A2A14));
    c.roundedRect(16, 16, w - 32, h - 32, 18);
    c.fillRadial(Rgb::hex(0x19924F), Rgb::hex(0x064022), w * 0.45, h * 0.45, w * 0.7);
    // The pass line sweeping round the bottom of the felt.
    cairo_move_to(cr, 40, h * 0.62);
    cairo_curve_to(cr, w * 0.3, h * 0.9, w * 0.7, h * 0.9, w - 40, h * 0.62);
    c.stroke(Rgb::hex(0xF2EEDC), 5);
    c.text("PASS LINE", w * 0.5, h * 0.74, h * 0.08, Face::Bold, Rgb::hex(0xF2EEDC));
    // The dice, thrown.
    drawDieTop(c, w * 0.60, h * 0.40, h * 0.22, 0.35, s.die1);
    drawDieTop(c, w * 0.76, h * 0.47, h * 0.22, -0.5, s.die2);
    // A stack of chips on the left, each chip a little above the last.
    const auto& colours = chipColours();
    for (int i = 0; i < s.chips; ++i) {
        const ChipColours& k = colours[static_cast<std::size_t>(i) % colours.size()].second;
        drawChip(c, k, w * 0.22 + (i % 2) * 4, h * 0.62 - i * h * 0.045, h * 0.12);
    }
    // The headline band across the top.
    c.roundedRect(w * 0.08, h * 0.06, w * 0.84, h * 0.2, h * 0.06);
    c.fillVertical(Rgb::hex(0xF5C542), Rgb::hex(0xC9921A), h * 0.06, h * 0.26);
    c.text(s.headline, w * 0.5, h * 0.16, h * 0.11, Face::Bold, Rgb::hex(0x2A1A06), w * 0.78);
}

// The view button's picture: a camera between two arrows, closer and farther.
void drawViewSwitch(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    const Rgb ink = Rgb::hex(0x1A1206);
    c.roundedRect(s * 0.22, s * 0.36, s * 0.56, s * 0.38, s * 0.07);
    c.fill(ink);
    c.roundedRect(s * 0.38, s * 0.27, s * 0.2, s * 0.12, s * 0.03);
    c.fill(ink);
    c.circle(s * 0.5, s * 0.55, s * 0.13);
    c.fill(Rgb{1, 1, 1, 1});
    c.circle(s * 0.5, s * 0.55, s * 0.08);
    c.fill(ink);
    // The arrows: in on the left, out on the right.
    for (int side : {-1, 1}) {
        const double x = s * 0.5 + side * s * 0.4;
        cairo_move_to(cr, x - side * s * 0.08, s * 0.45);
        cairo_line_to(cr, x + side * s * 0.06, s * 0.55);
        cairo_line_to(cr, x - side * s * 0.08, s * 0.65);
        cairo_close_path(cr);
        c.fill(ink);
    }
}

}  // namespace

void addRewardPictures(std::vector<PictureRecipe>& out) {
    // One medal per achievement, in the achievements' order.
    static constexpr std::array<BadgeLook, 11> kBadges{{{"RISING STAR", "\u2605", 0xE0B040, 0x2C3E66},
                                                        {"VETERAN", "V", 0xB87333, 0x2C3E66},
                                                        {"HIGH ROLLER", "$", 0xE0B040, 0xB03030},
                                                        {"EXPLORER", "\u2663", 0x6FBF73, 0x1F5A3A},
                                                        {"TOP SCORER", "7", 0xE8664F, 0x2E7D32},
                                                        {"LEADER", "1", 0xC9CED6, 0x8A1C1C},
                                                        {"MAX BET", "\u2666", 0xF08A24, 0x5A2A8A},
                                                        {"GENEROUS", "\u2665", 0xE56B8A, 0x7A1F4A},
                                                        {"HOT STREAK", "\u2191", 0xF0A030, 0xB02E2E},
                                                        {"TOURNAMENT", "\u265B", 0xC9CED6, 0x6A3FA0},
                                                        {"PRIVATE ROOM", "\u2660", 0x4FB3A9, 0x1F5A7A}}};
    for (std::size_t i = 0; i < kBadges.size(); ++i) {
        const BadgeLook b = kBadges[i];
        out.push_back({"badges/badge" + std::to_string(i), std::string("the badge ") + b.name, 96, 96,
                       [b](Canvas& c) { drawBadge(c, b); }});
    }
    for (int i = 0; i < 10; ++i) {
        const double glow = 0.008 * i;
        out.push_back({"chest_frame_" + std::to_string(i), "mystery chest body, frame " + std::to_string(i), 256, 148,
                       [glow](Canvas& c) { drawChestBody(c, glow); }});
    }
    out.push_back({"icons/view_switch", "the view button: a camera between arrows in and out", 64, 64, drawViewSwitch});
    out.push_back({"chest_lid", "the mystery chest's rounded lid", 256, 72, drawChestLid});
    static constexpr std::array<Slide, 3> kSlides{{
        {"ads/slide0", "house ad: the dice in the air over the pass line", "ROLL THE DICE!", 6, 5, 4},
        {"ads/slide1", "house ad: a tall stack of chips and a hard eight", "PLAY WITH FRIENDS ONLINE", 4, 4, 7},
        {"ads/slide2", "house ad: a seven on the come-out", "FREE CHIPS EVERY DAY", 3, 4, 5},
    }};
    for (const Slide& s : kSlides)
        out.push_back({s.name, s.description, 760, 300, [s](Canvas& c) { drawSlide(c, s); }});
}

}  // namespace bs::artgen

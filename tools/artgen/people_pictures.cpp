// Portraits: the built-in avatars a player can pick, the online bots' faces and the stand-in
// shown while a social-network picture is not there. Each is a head and shoulders on a
// coloured disc, told apart by colours, hair and glasses.
#include <cmath>

#include "pictures.h"

namespace bs::artgen {
namespace {

// Paints head-and-shoulders portraits from simple shapes, measured as fractions of the picture's
// width, and adds them to the catalogue as recipes. addPeoplePictures describes each portrait as a
// Person and stores it in a lambda that hands it to drawPerson, so nothing is painted until a
// recipe's draw is called. drawPerson works from back to front inside a circular clip, so the
// order of its steps decides what covers what. drawStandIn is a plain silhouette that needs no
// Person.
enum class Hair { Short, Long, Bun, Cap, Curly };

// Filled by position in the tables below. The four colours share one type, so swapping two of them
// still compiles and only shows in the picture.
struct Person {
    Rgb background, skin, hair, shirt;
    Hair style;
    bool glasses;
};

// Only the width sets the scale, so the picture has to be square, as the 128 by 128 recipes are.
void drawPerson(const Canvas& c, const Person& p) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    c.circle(s / 2, s / 2, s * 0.48);
    c.fillRadial(p.background.mixed(Rgb{1, 1, 1, 1}, 0.25), p.background.scaled(0.8), s * 0.4, s * 0.35, s * 0.6);
    // The clip trims the shoulders to the disc, since their ellipse is centred below the picture's
    // bottom edge at 1.02 s. It stays in force until the matching restore near the end.
    cairo_save(cr);
    c.circle(s / 2, s / 2, s * 0.48);
    cairo_clip(cr);
    // Hair behind the head for the long style.
    if (p.style == Hair::Long) {
        // The head painted later spans 0.335 s to 0.665 s across, so this block from 0.28 s to
        // 0.72 s shows on both sides of it.
        c.roundedRect(s * 0.28, s * 0.24, s * 0.44, s * 0.5, s * 0.2);
        c.fill(p.hair);
    }
    // Shoulders.
    cairo_save(cr);
    cairo_translate(cr, s / 2, s * 1.02);
    cairo_scale(cr, s * 0.38, s * 0.3);
    c.circle(0, 0, 1);
    // Cairo keeps the path across a restore, so the ellipse survives while the scale goes. The
    // gradient's coordinates below are then in picture units again.
    cairo_restore(cr);
    c.fillVertical(p.shirt.mixed(Rgb{1, 1, 1, 1}, 0.15), p.shirt.scaled(0.8), s * 0.7, s);
    // Neck and head.
    c.roundedRect(s * 0.44, s * 0.56, s * 0.12, s * 0.14, s * 0.03);
    c.fill(p.skin.scaled(0.88));
    cairo_save(cr);
    cairo_translate(cr, s / 2, s * 0.44);
    cairo_scale(cr, s * 0.165, s * 0.19);
    c.circle(0, 0, 1);
    cairo_restore(cr);
    c.fillRadial(p.skin.mixed(Rgb{1, 1, 1, 1}, 0.15), p.skin.scaled(0.9), s * 0.46, s * 0.4, s * 0.22);
    // Hair on top.
    switch (p.style) {
        case Hair::Short:
        case Hair::Long:
            cairo_new_sub_path(cr);
            // Cairo's y axis points down, so angles from pi to 2 pi run over the top of the head.
            // Closing the path draws a straight hairline at about 0.41 s, above the eyes at 0.45
            // s.
            cairo_arc(cr, s / 2, s * 0.42, s * 0.175, M_PI * 1.02, M_PI * 1.98);
            cairo_close_path(cr);
            c.fill(p.hair);
            break;
        case Hair::Bun:
            c.circle(s / 2, s * 0.22, s * 0.08);
            c.fill(p.hair);
            cairo_new_sub_path(cr);
            cairo_arc(cr, s / 2, s * 0.42, s * 0.175, M_PI * 1.02, M_PI * 1.98);
            cairo_close_path(cr);
            c.fill(p.hair);
            break;
        case Hair::Cap:
            cairo_new_sub_path(cr);
            // For this style the hair colour paints the cap itself, and a darker shade of it the
            // peak.
            cairo_arc(cr, s / 2, s * 0.4, s * 0.18, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            c.fill(p.hair);
            c.roundedRect(s * 0.3, s * 0.37, s * 0.42, s * 0.05, s * 0.02);
            c.fill(p.hair.scaled(0.75));
            break;
        case Hair::Curly:
            for (int i = 0; i < 7; ++i) {
                // Seven curls run from 1.05 pi to 1.95 pi. Neighbours sit about 0.075 s apart and
                // are 0.12 s wide, so they overlap without gaps.
                const double a = M_PI * (1.05 + 0.15 * i);
                c.circle(s / 2 + std::cos(a) * s * 0.16, s * 0.41 + std::sin(a) * s * 0.16, s * 0.06);
                c.fill(p.hair);
            }
            break;
    }
    // Eyes and a smile.
    const Rgb ink = Rgb::hex(0x2A1C16);
    c.circle(s * 0.44, s * 0.45, s * 0.018);
    c.fill(ink);
    c.circle(s * 0.56, s * 0.45, s * 0.018);
    c.fill(ink);
    cairo_new_path(cr);
    cairo_arc(cr, s / 2, s * 0.5, s * 0.06, M_PI * 0.2, M_PI * 0.8);
    c.stroke(ink, s * 0.014);
    if (p.glasses) {
        c.circle(s * 0.44, s * 0.45, s * 0.042);
        c.stroke(ink, s * 0.012);
        c.circle(s * 0.56, s * 0.45, s * 0.042);
        c.stroke(ink, s * 0.012);
        // The bridge joins the inner edges of the lenses: 0.44 + 0.042 = 0.482 and 0.56 - 0.042 =
        // 0.518.
        cairo_move_to(cr, s * 0.482, s * 0.45);
        cairo_line_to(cr, s * 0.518, s * 0.45);
        c.stroke(ink, s * 0.012);
    }
    // The clip ends before the rim is drawn. The rim reaches 0.47 + 0.0125 = 0.4825 s, slightly
    // past the clip's 0.48 s, and would lose its outer edge.
    cairo_restore(cr);
    c.circle(s / 2, s / 2, s * 0.47);
    c.stroke(Rgb{1, 1, 1, 0.85}, s * 0.025);
}

void drawStandIn(const Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    c.circle(s / 2, s / 2, s * 0.48);
    c.fill(Rgb::hex(0x3B4452));
    cairo_save(cr);
    c.circle(s / 2, s / 2, s * 0.48);
    cairo_clip(cr);
    c.circle(s / 2, s * 0.42, s * 0.17);
    c.fill(Rgb::hex(0x8C96A5));
    cairo_save(cr);
    cairo_translate(cr, s / 2, s * 1.02);
    cairo_scale(cr, s * 0.36, s * 0.32);
    c.circle(0, 0, 1);
    // Undoes only the inner save, so the scale is dropped while the disc's clip still trims the
    // shoulders.
    cairo_restore(cr);
    c.fill(Rgb::hex(0x8C96A5));
    cairo_restore(cr);
}

}  // namespace

void addPeoplePictures(std::vector<PictureRecipe>& out) {
    const Rgb light = Rgb::hex(0xF2C9A5), tan = Rgb::hex(0xD9A47A), brown = Rgb::hex(0x9C6644), dark = Rgb::hex(0x6B4330);
    const Person avatars[] = {
        {Rgb::hex(0xD9534F), light, Rgb::hex(0x3B2A20), Rgb::hex(0x2E3A59), Hair::Short, false},
        {Rgb::hex(0x4A90D9), tan, Rgb::hex(0x1E1A18), Rgb::hex(0xE8E2D0), Hair::Long, false},
        {Rgb::hex(0x5CB85C), brown, Rgb::hex(0x141210), Rgb::hex(0xC0392B), Hair::Curly, false},
        {Rgb::hex(0xE6B33E), light, Rgb::hex(0xC98B3A), Rgb::hex(0x3D6B4A), Hair::Bun, true},
        {Rgb::hex(0x9B6BCC), dark, Rgb::hex(0x1A1A1A), Rgb::hex(0xF0C040), Hair::Cap, false},
        {Rgb::hex(0x45BFB3), tan, Rgb::hex(0x7A4A2A), Rgb::hex(0x5A2A6A), Hair::Short, true},
        {Rgb::hex(0xD97FB3), light, Rgb::hex(0xE0C070), Rgb::hex(0x2A5A8A), Hair::Long, false},
        {Rgb::hex(0x9A9AA0), brown, Rgb::hex(0x5A5A5A), Rgb::hex(0x1F2A36), Hair::Short, true},
    };
    // The position in the table becomes part of the name, avatar0 to avatar7, so reordering the
    // rows gives existing names other faces.
    for (std::size_t i = 0; i < std::size(avatars); ++i) {
        // The lambda runs after this function has returned and the table is gone, so it must hold
        // its own copy.
        const Person p = avatars[i];
        out.push_back({"avatars/avatar" + std::to_string(i), "built-in avatar " + std::to_string(i), 128, 128,
                       [p](Canvas& c) { drawPerson(c, p); }});
    }
    const std::pair<const char*, Person> bots[] = {
        {"Emma", {Rgb::hex(0xC0504D), light, Rgb::hex(0x8A5A2B), Rgb::hex(0x1F4E79), Hair::Long, false}},
        {"Liam", {Rgb::hex(0x4F81BD), tan, Rgb::hex(0x2B1D14), Rgb::hex(0x7F6000), Hair::Short, false}},
        {"Olivia", {Rgb::hex(0x9BBB59), brown, Rgb::hex(0x1A1410), Rgb::hex(0x8064A2), Hair::Bun, false}},
        {"Noah", {Rgb::hex(0x8064A2), light, Rgb::hex(0xB08040), Rgb::hex(0x2C5F2D), Hair::Cap, true}},
        {"Ava", {Rgb::hex(0x4BACC6), dark, Rgb::hex(0x101010), Rgb::hex(0xC0504D), Hair::Curly, false}},
        {"Lucas", {Rgb::hex(0xF79646), tan, Rgb::hex(0x3A2A1A), Rgb::hex(0x385D8A), Hair::Short, true}},
    };
    for (const auto& [name, person] : bots) {
        // A named copy for the lambda to capture, because C++17 does not let a lambda capture a
        // structured binding.
        const Person p = person;
        out.push_back({std::string("bots/") + name, std::string("the online bot ") + name, 128, 128,
                       [p](Canvas& c) { drawPerson(c, p); }});
    }
    // A player who has picked no portrait yet: a friendly face on the felt's green.
    const Person guest{Rgb::hex(0x1E7A4A), tan, Rgb::hex(0x3A2A1E), Rgb::hex(0xD4A531), Hair::Short, false};
    out.push_back({"avatars/guest", "the portrait of a player who has chosen none", 128, 128,
                   [guest](Canvas& c) { drawPerson(c, guest); }});
    out.push_back({"facebook_picture", "the stand-in while a social-network picture is missing", 128, 128, drawStandIn});
}

}  // namespace bs::artgen

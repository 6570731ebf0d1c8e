// Die faces for the interface: the white set of the history strip, the red set of the
// last-rolls strip and the yellow set of the face panel, faces 1 to 6 each.
#include <array>

#include "pictures.h"

namespace bs::artgen {
namespace {

struct DiceSet {
    const char* name;
    Rgb body;
    Rgb pip;
};

// Pip spots on a face of side 1 around its centre: centre, four corners, two middles.
constexpr double kPip = 0.27;
constexpr std::array<std::array<double, 2>, 7> kSpots = {
    {{0, 0}, {-kPip, -kPip}, {kPip, kPip}, {kPip, -kPip}, {-kPip, kPip}, {-kPip, 0}, {kPip, 0}}};
constexpr std::array<std::array<bool, 7>, 7> kFacePips = {{{},
                                                          {true},
                                                          {false, true, true},
                                                          {true, true, true},
                                                          {false, true, true, true, true},
                                                          {true, true, true, true, true},
                                                          {false, true, true, true, true, true, true}}};

void drawFace(const Canvas& c, const DiceSet& set, int face) {
    const double s = c.width();
    c.roundedRect(s * 0.04, s * 0.06, s * 0.92, s * 0.92, s * 0.2);
    c.fill(Rgb{0, 0, 0, 0.35});
    c.roundedRect(s * 0.04, s * 0.03, s * 0.92, s * 0.92, s * 0.2);
    c.fillRadial(set.body.mixed(Rgb{1, 1, 1, 1}, 0.25), set.body.scaled(0.85), s * 0.35, s * 0.3, s * 0.9);
    c.roundedRect(s * 0.04, s * 0.03, s * 0.92, s * 0.92, s * 0.2);
    c.stroke(set.body.scaled(0.7), s * 0.02);
    for (std::size_t i = 0; i < kSpots.size(); ++i) {
        if (!kFacePips[static_cast<std::size_t>(face)][i]) continue;
        const double x = s * (0.5 + kSpots[i][0]), y = s * (0.49 + kSpots[i][1]);
        c.circle(x, y, s * 0.085);
        c.fillRadial(set.pip.mixed(Rgb{0.5, 0.5, 0.5, 1}, 0.25), set.pip, x - s * 0.02, y - s * 0.02, s * 0.1);
    }
}

}  // namespace

void addDicePictures(std::vector<PictureRecipe>& out) {
    static const DiceSet sets[] = {
        {"white", Rgb::hex(0xF7F7F2), Rgb::hex(0x141416)},
        {"red", Rgb::hex(0xC81B20), Rgb::hex(0xFFFFFF)},
        {"yellow", Rgb::hex(0xF9CB2E), Rgb::hex(0x24170A)},
    };
    for (const DiceSet& set : sets)
        for (int face = 1; face <= 6; ++face)
            out.push_back({std::string("dice/") + set.name + "_" + std::to_string(face),
                           std::string("face ") + std::to_string(face) + " of a " + set.name + " die", 96, 96,
                           [set, face](Canvas& c) { drawFace(c, set, face); }});
}

}  // namespace bs::artgen

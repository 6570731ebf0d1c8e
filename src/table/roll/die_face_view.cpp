// Pips and body of a 2D die face.
#include "table/roll/die_face_view.h"

#include <algorithm>
#include <array>

#include "engine/widgets.h"

namespace bs {
namespace {

using engine::Color;

// Pip positions on a face of side 1, centre at the origin, for faces 1 to 6.
constexpr float kPip = 0.27f;
struct PipSpot {
    float x, y;
};
// The index of a spot is shared by the columns of kFacePips, the pip children made in build and
// the loop in update, so the order must change in all of them or none. On a side of 100, spot 1
// lies at (-27, 27).
constexpr std::array<PipSpot, 7> kSpots = {{{0, 0},
                                            {-kPip, kPip},
                                            {kPip, -kPip},
                                            {kPip, kPip},
                                            {-kPip, -kPip},
                                            {-kPip, 0},
                                            {kPip, 0}}};
// Which of the seven spots each face uses.
constexpr std::array<std::array<bool, 7>, 7> kFacePips = {{{},
                                                          {true},
                                                          {false, true, true},
                                                          {true, true, true},
                                                          {false, true, true, true, true},
                                                          {true, true, true, true, true},
                                                          {false, true, true, true, true, true, true}}};

struct SetLook {
    Color body;
    Color pip;
};

// Looks for the colour anywhere in the name, red before yellow; a name with neither gets the light
// body with dark pips. The alpha values here go unused, since update puts in the picture's own
// opacity.
SetLook lookOf(std::string_view sprite) {
    if (sprite.find("red") != std::string_view::npos) return {{0.78f, 0.1f, 0.12f, 1}, {1, 1, 1, 1}};
    if (sprite.find("yellow") != std::string_view::npos) return {{0.98f, 0.8f, 0.18f, 1}, {0.12f, 0.08f, 0.02f, 1}};
    return {{0.97f, 0.97f, 0.95f, 1}, {0.05f, 0.05f, 0.05f, 1}};
}

}  // namespace

int DieFaceView::faceOf(std::string_view sprite) {
    if (sprite.size() < 2 || sprite.rfind("dice/", 0) != 0) return 0;
    const char last = sprite.back();
    // "dice/red_3" gives 3, but "dice/red_12" gives 0, because the character before the last must
    // be the underscore.
    if (sprite[sprite.size() - 2] != '_' || last < '1' || last > '6') return 0;
    return last - '0';
}

// Counterpart of faceOf, without a range check: face 7 gives a name that faceOf reads as 0.
std::string DieFaceView::spriteName(std::string_view set, int face) {
    return "dice/" + std::string(set) + "_" + std::to_string(face);
}

void DieFaceView::awake() {
    if (!built_) build();
}

// update relies on what is made here: it finds the body by its name and each pip by its child
// index, so the pips must stay the body's first seven children in this order.
void DieFaceView::build() {
    engine::GameObject* g = gameObject();
    engine::GameObject* body = engine::GameObject::create("Body", g);
    auto* bodyImage = body->add<engine::Image>();
    bodyImage->sprite = "#rounded";
    bodyImage->raycastTarget = false;
    for (int i = 0; i < 7; ++i) {
        engine::GameObject* pip = engine::GameObject::create("Pip" + std::to_string(i), body);
        auto* image = pip->add<engine::Image>();
        image->sprite = "#circle";
        image->raycastTarget = false;
    }
    built_ = true;
}

void DieFaceView::update() {
    engine::GameObject* g = gameObject();
    const auto* picture = g->get<engine::Image>();
    if (!picture) return;
    // Redraws only on a change of sprite or opacity; a new size is picked up with the next such
    // change. The starting opacity of -1 lies outside the normal range, so the first frame gets
    // past this line.
    if (picture->sprite == shownSprite_ && picture->color.a == shownAlpha_) return;
    shownSprite_ = picture->sprite;
    shownAlpha_ = picture->color.a;

    const int face = faceOf(shownSprite_);
    const SetLook look = lookOf(shownSprite_);
    engine::GameObject* body = g->find("Body");
    if (!body) return;
    body->size = g->size;
    body->setActive(face != 0 && shownAlpha_ > 0);
    auto* bodyImage = body->get<engine::Image>();
    bodyImage->color = {look.body.r, look.body.g, look.body.b, shownAlpha_};
    // Taking the shorter side keeps the pip pattern square on an oblong picture.
    const float side = std::min(g->size.x, g->size.y);
    for (int i = 0; i < 7; ++i) {
        engine::GameObject* pip = body->child(i);
        // Row 0 exists and has no pips, so a name without a face needs no special case here.
        const bool on = kFacePips[static_cast<std::size_t>(face)][static_cast<std::size_t>(i)];
        pip->setActive(on);
        pip->localPosition = {kSpots[static_cast<std::size_t>(i)].x * side, kSpots[static_cast<std::size_t>(i)].y * side, 0};
        pip->size = {side * 0.2f, side * 0.2f};
        pip->get<engine::Image>()->color = {look.pip.r, look.pip.g, look.pip.b, shownAlpha_};
    }
}

// A null picture is ignored and a second call adds nothing, so callers may repeat it.
void addDieFaceView(engine::GameObject* picture) {
    if (picture && !picture->get<DieFaceView>()) picture->add<DieFaceView>();
}

}  // namespace bs

// The table scene parts both tables build alike.
#include "table/roll/roll_scene_parts.h"

#include <string>

#include "engine/render.h"
#include "presentation/ui_kit.h"
#include "table/roll/dice_clip_player.h"
#include "table/roll/dice_presentation.h"
#include "table/roll/die_face_view.h"
#include "table/seat_block.h"

namespace bs {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr Color kStripBack{0, 0, 0, 0.45f};

}  // namespace

GameObject* makeCamera() {
    GameObject* camera = GameObject::create("Main Camera");
    camera->tag = "MainCamera";
    auto* c = camera->add<engine::Camera>();
    c->fieldOfView = 45;
    c->background = {0.05f, 0.06f, 0.08f, 1};
    camera->localPosition = {0, 3.1f, 4.2f};
    camera->localEulerAngles = {34, 180, 0};
    return camera;
}

DiceRig makeDiceRig(GameObject* root) {
    DiceRig rig;
    rig.parent = GameObject::create("DiceposParent", root);
    auto* animator = rig.parent->add<engine::Animator>();
    auto makeDie = [&](const char* name, Vec3 at) {
        GameObject* die = GameObject::create(name, rig.parent);
        die->localPosition = at;
        die->localScale = {0.1f, 0.1f, 0.1f};
        auto* mesh = die->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Die, Color{0.97f, 0.97f, 0.95f, 1});
        mesh->pipColor = {0.05f, 0.05f, 0.06f, 1};
        return die;
    };
    // Resting beside the dealer until the first throw picks them up.
    rig.die1 = makeDie("Dice1Object", {2.35f, 0.05f, -0.95f});
    rig.die2 = makeDie("Dice2Object", {2.52f, 0.05f, -0.88f});
    rig.player = rig.parent->addWith<DiceClipPlayer>([&](DiceClipPlayer& p) {
        p.Dice1Object = rig.die1;
        p.Dice2Object = rig.die2;
        p.animator = animator;
    });
    return rig;
}

GameObject* makeLastRollsStrip(GameObject* canvas) {
    constexpr Vec2 kAt{-370, 478};
    GameObject* back = ui::makePanel(canvas, "last5Back", {330, 116}, kStripBack, kAt);
    back->get<engine::Image>()->raycastTarget = false;
    GameObject* strip = GameObject::create("last5Parent", canvas);
    ui::place(strip, kAt, {320, 110});
    for (int i = 0; i < 5; ++i) {
        GameObject* slot = GameObject::create("Slot" + std::to_string(i), strip);
        ui::place(slot, {-128.0f + 64.0f * static_cast<float>(i), 0}, {56, 110});
        for (bool upper : {true, false}) {
            engine::Image* image = ui::makeImage(slot, upper ? "Upper" : "Lower", "", {0, upper ? 26.0f : -26.0f}, {48, 48},
                                                 Color::clear());
            image->raycastTarget = false;
        }
    }
    return strip;
}

FacePanel makeFacePanel(GameObject* canvas) {
    FacePanel f;
    f.panel = ui::makePanel(canvas, "DiceFaces", {420, 230}, {0, 0, 0, 0.55f}, {620, 250});
    f.first = ui::makeImage(f.panel, "Face1", "", {-95, 0}, {170, 170}, Color::clear());
    f.second = ui::makeImage(f.panel, "Face2", "", {95, 0}, {170, 170}, Color::clear());
    f.panel->setActive(false);
    return f;
}

void makeLevelBar(CrapsSeatBlock3D* seat, DiceRollPresenter* presenter) {
    GameObject* panel = seat ? seat->panel.get() : nullptr;
    if (!panel) return;
    const ui::FillBar bar = ui::makeFillBar(panel, "LevelBar", {0, -78}, {390, 8});
    bar.fill->filled = true;
    bar.fill->fillAmount = 0;
    presenter->levelBar = bar.fill;
}

}  // namespace bs

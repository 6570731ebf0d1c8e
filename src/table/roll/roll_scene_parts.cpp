// The table scene parts both tables build alike.
#include "table/roll/roll_scene_parts.h"

#include <string>

#include "engine/render.h"
#include "presentation/ui_kit.h"
#include "table/roll/dice_clip_player.h"
#include "table/roll/dice_presentation.h"
#include "table/roll/die_face_view.h"
#include "table/roll/key_animation_driver.h"
#include "table/seat_block.h"
#include "table/table_shapes.h"

namespace bs {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Assembles scene objects in code and hands them back as plain pointers for the calling scene to
// wire up. The dice rig and the face panel have to exist before makeRollPresenter, which copies
// their pointers into the presenter and then has makeLevelBar give it its bar. Two kinds of piece
// follow others once built: the strip's backdrop reads the strip's contents in its update, and the
// top bar backdrop and the betting view's BACK follow the main BACK through ShownWith.
constexpr Color kStripBack{0, 0, 0, 0.45f};

}  // namespace

GameObject* makeCamera() {
    GameObject* camera = GameObject::create("Main Camera");
    camera->tag = "MainCamera";
    auto* c = camera->add<engine::Camera>();
    c->fieldOfView = 45;
    c->background = {0.05f, 0.06f, 0.08f, 1};
    camera->localPosition = {0, 3.1f, 4.2f};
    // The half turn makes the camera look from z 4.2 towards the dealer's side at negative z.
    // Pitched down 34 degrees from height 3.1, the middle of the view meets height 0 about 4.6
    // further on, near z -0.4.
    camera->localEulerAngles = {34, 180, 0};
    return camera;
}

GameObject* makeAnimationRig(const std::string& name, KeyAnimationDriver::Rig rig, GameObject* parent) {
    GameObject* g = GameObject::create(name, parent);
    g->add<engine::Animator>();
    // The driver's opening trigger depends on `rig`, which defaults to Camera, so the rig is set
    // while the component is being added and not afterwards.
    g->addWith<KeyAnimationDriver>([rig](KeyAnimationDriver& d) { d.rig = rig; });
    return g;
}

// The dealer's side of the table: the rack the lost chips are swept to, with the dealer's and
// the hands' animation rigs on it. The room around the table: a floor wide enough that no view
// looks past it, and a wall behind the dealer.
void makeDealerSide(GameObject* root) {
    GameObject* dealer = makeAnimationRig("dealerAnim", KeyAnimationDriver::Rig::Dealer, root);
    dealer->localPosition = {0, 0, -1.78f};
    GameObject* rack = GameObject::create("ChipRack", dealer);
    rack->localPosition = {0, 0.03f, 0};
    rack->localScale = {1.5f, 0.06f, 0.26f};
    rack->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Box, Color{0.2f, 0.11f, 0.06f, 1});
    // The rack's top is its picture: a wooden tray with six grooves of chips.
    GameObject* rackTop = GameObject::create("ChipRackTop", dealer);
    // The rack is 0.06 high around 0.03, so its top lies at 0.06; the picture sits 0.001 above it
    // to keep the two surfaces from flickering through each other.
    rackTop->localPosition = {0, 0.061f, 0};
    rackTop->localEulerAngles = {-90, 0, 0};
    rackTop->localScale = {1.5f, 0.26f, 1};
    auto* top = rackTop->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Quad, Color::white());
    top->texture = "table/chip_rack";
    top->castShadows = false;
    // A child of the dealer's rig, so the hands keep their place when the dealer is moved.
    makeAnimationRig("handAnim", KeyAnimationDriver::Rig::Hands, dealer);

    GameObject* room = GameObject::create("Room", root);
    GameObject* floor = GameObject::create("RoomFloor", room);
    floor->localPosition = {0, -0.26f, 0};
    floor->localEulerAngles = {-90, 0, 0};
    floor->localScale = {60, 60, 1};
    floor->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Quad, Color{0.2f, 0.1f, 0.08f, 1})->castShadows = false;
    GameObject* wall = GameObject::create("RoomWall", room);
    // Nine high around 4, the wall reaches from -0.5 to 8.5. Its foot is below the floor at -0.26,
    // which leaves no gap between them.
    wall->localPosition = {0, 4, -9};
    wall->localScale = {60, 9, 1};
    wall->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Quad, Color{0.12f, 0.07f, 0.09f, 1})->castShadows = false;
}

DiceRig makeDiceRig(GameObject* root) {
    DiceRig rig;
    rig.parent = GameObject::create("DiceposParent", root);
    auto* animator = rig.parent->add<engine::Animator>();
    auto makeDie = [&](const char* name, Vec3 at) {
        GameObject* die = GameObject::create(name, rig.parent);
        die->localPosition = at;
        die->localScale = {0.1f, 0.1f, 0.1f};
        auto* mesh = die->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Mesh, Color{0.97f, 0.97f, 0.95f, 1});
        mesh->mesh = table::dieMesh();
        mesh->accentColor = {0.05f, 0.05f, 0.06f, 1};
        return die;
    };
    // Resting beside the dealer until the first throw picks them up.
    rig.die1 = makeDie("Dice1Object", {2.35f, 0.05f, -0.95f});
    rig.die2 = makeDie("Dice2Object", {2.52f, 0.05f, -0.88f});
    // Added last because it takes both dice and the animator, which sits on the dice's parent.
    rig.player = rig.parent->addWith<DiceClipPlayer>([&](DiceClipPlayer& p) {
        p.Dice1Object = rig.die1;
        p.Dice2Object = rig.die2;
        p.animator = animator;
    });
    return rig;
}

// Looks for one visible thing under `content`, pictures first and texts only if no picture
// counted, and stops at the first. Content that is gone or inactive counts as showing nothing.
void BackdropWhileShowing::update() {
    bool showing = false;
    if (const GameObject* c = content.get(); c && c->activeInHierarchy())
        for (const engine::Image* image : c->getAllInChildren<engine::Image>())
            if (image->color.a > 0.01f && (!image->sprite.empty() || image->pictureBytes)) {
                // A picture counts only with some opacity and something to draw, so a fresh strip
                // slot, clear and without a sprite, does not bring the backdrop up.
                showing = true;
                break;
            }
    if (const GameObject* c = content.get(); !showing && c && c->activeInHierarchy())
        for (const engine::Text* text : c->getAllInChildren<engine::Text>())
            if (text->text.find_first_not_of(' ') != std::string::npos) {
                // A text made up only of spaces counts as empty.
                showing = true;
                break;
            }
    // Only the alpha is written, so the backdrop keeps its tint: the strip's goes between 0.45 and
    // 0.
    if (auto* image = gameObject()->get<engine::Image>()) image->color.a = showing ? opacity : 0;
}

engine::Button* makeBetViewBack(GameObject* canvas, GameObject* back, std::function<void()> press) {
    GameObject* holder = GameObject::create("BetViewBack", canvas);
    // Centred on -878 and 150 wide, the button runs from -953 to -803, just inside the left edge
    // of the 1920 wide top bar at -960.
    holder->localPosition = {-878, 502, 0};
    engine::Button* button = ui::makeButton(holder, "betviewback", "BACK", {}, {150, 62}, ui::kButtonAltColour);
    button->gameObject()->get<engine::Image>()->sprite = "table/button_back";
    if (GameObject* caption = button->gameObject()->find("Label"))
        if (auto* text = caption->get<engine::Text>()) text->fontSize = 28;
    button->addListener(std::move(press));
    // `whileHidden` turns the rule round: this holder shows while `back` is hidden, so the two
    // buttons take turns.
    holder->addWith<ui::ShownWith>([&](ui::ShownWith& s) {
        s.other = back;
        s.whileHidden = true;
    });
    return button;
}

void addViewSwitchIcon(engine::Button* done) {
    if (!done) return;
    GameObject* button = done->gameObject();
    const engine::Vec2 size = button->size;
    // Placed from the button's left edge: on a button 300 wide the icon is centred at -116 and
    // spans -140 to -92. It takes no pointer hits itself, leaving them to the button.
    ui::makeImage(button, "ViewIcon", "icons/view_switch", {-size.x / 2 + 34, 0}, {48, 48})->raycastTarget = false;
    if (GameObject* caption = button->find("Label")) {
        caption->localPosition.x = 22;
        // Narrowed by 60 and moved 22 right, the caption still ends 8 short of the button's right
        // edge.
        caption->size = {size.x - 60, size.y};
    }
}

GameObject* makeTopBarBackdrop(GameObject* canvas) {
    GameObject* holder = GameObject::create("TopBarBackdrop", canvas);
    GameObject* bar = ui::makePanel(holder, "TopBar", {1920, 150}, {0.02f, 0.03f, 0.05f, 0.72f}, {0, 465});
    // The bar lies behind buttons across the whole width and must not catch presses itself.
    bar->get<engine::Image>()->raycastTarget = false;
    return holder;
}

// Does nothing if either object is null; without a `back` the bar is simply left as it is.
void showTopBarBackdropWith(GameObject* bar, GameObject* back) {
    if (bar && back) bar->addWith<ui::ShownWith>([&](ui::ShownWith& s) { s.other = back; });
}

// The backdrop is a sibling of the strip, made before it so that it lies behind. It watches the
// strip through `content`, so the strip must exist before that component is added.
GameObject* makeLastRollsStrip(GameObject* canvas) {
    constexpr Vec2 kAt{-370, 478};
    GameObject* back = ui::makePanel(canvas, "last5Back", {330, 116}, kStripBack, kAt);
    back->get<engine::Image>()->raycastTarget = false;
    GameObject* strip = GameObject::create("last5Parent", canvas);
    back->addWith<BackdropWhileShowing>([&](BackdropWhileShowing& b) {
        b.content = strip;
        b.opacity = kStripBack.a;
    });
    ui::place(strip, kAt, {320, 110});
    for (int i = 0; i < 5; ++i) {
        GameObject* slot = GameObject::create("Slot" + std::to_string(i), strip);
        // Slot centres run -128, -64, 0, 64, 128. At 56 wide they leave gaps of 8 and stay within
        // the strip's 320.
        ui::place(slot, {-128.0f + 64.0f * static_cast<float>(i), 0}, {56, 110});
        for (bool upper : {true, false}) {
            // LastRollsStrip looks these pictures up by the names "Upper" and "Lower", so the
            // names must match there. They start clear and without a sprite, which keeps the
            // backdrop hidden until a roll is shown.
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
    // Starts hidden; the presenter receives the panel and both pictures through makeRollPresenter.
    f.panel->setActive(false);
    return f;
}

DiceRollPresenter* makeRollPresenter(engine::GameObject* scene, TableMode mode, const DiceRig& dice,
                                     const FacePanel& faces, engine::GameObject* levelUpParent, CrapsSeatBlock3D* seat,
                                     engine::GameObject* ring) {
    auto* presenter = scene->addWith<DiceRollPresenter>([&](DiceRollPresenter& p) {
        p.mode = mode;
        p.DiceposParent = dice.parent;
        p.Dice1Object = dice.die1;
        p.Dice2Object = dice.die2;
        p.clipPlayer = dice.player;
        p.DiceFaces = faces.panel;
        p.faceImage1 = faces.first;
        p.faceImage2 = faces.second;
        // Without a ring the presenter's own default stays in place.
        if (ring) p.ring = ring;
        p.LevelUpParent = levelUpParent;
    });
    // Needs the finished presenter, since the bar is stored in it.
    makeLevelBar(seat, presenter);
    return presenter;
}

// With no seat, or a seat whose panel is gone, it returns before making anything and leaves
// `levelBar` untouched. Otherwise `presenter` must not be null, as the new bar's fill, starting at
// 0, is written straight into it.
void makeLevelBar(CrapsSeatBlock3D* seat, DiceRollPresenter* presenter) {
    GameObject* panel = seat ? seat->panel.get() : nullptr;
    if (!panel) return;
    const ui::FillBar bar = ui::makeFillBar(panel, "LevelBar", {0, -78}, {390, 8});
    bar.fill->filled = true;
    bar.fill->fillAmount = 0;
    presenter->levelBar = bar.fill;
}

}  // namespace bs

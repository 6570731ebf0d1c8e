// The pieces both table scenes are built from: the camera, the dealer's side of the room, the
// dice rig, the top bar's buttons, the last-rolls strip, the face panel, the rules page and the
// seat's level bar.
#include "offline/table_scene_parts.h"

#include <string>
#include <utility>

#include "engine/render.h"
#include "offline/dice_clip_player.h"
#include "offline/dice_presentation.h"
#include "offline/die_face_view.h"
#include "presentation/ui_kit.h"
#include "table/seat_block.h"

namespace bs::scene_parts {
namespace {

using engine::Color;
using engine::Vec2;

// Assembles pieces of a table scene from engine objects and returns pointers to the parts a caller
// drives later. Apart from the camera, which has no parent, each piece hangs under the object
// passed in, so it moves and is hidden with it. No state is kept between calls: the dice rig, the
// face panel and the strip are known afterwards only through what is returned, and the level bar
// through the presenter it is stored in. The face panel and the rules page start hidden and wait
// for the caller to show them.
constexpr Color kStripBack{0, 0, 0, 0.45f};

}  // namespace

using engine::GameObject;
using engine::Vec3;
// The header's extern declaration gives this constant external linkage; a const pointer at
// namespace scope would otherwise be private to this source. The adjacent literals join into one
// string, so a paragraph ends only where a \n is written.
const char* const kRulesText =
    "PASS LINE wins on 7 or 11 on the come-out and loses on 2, 3 or 12; any other total is the point, "
    "which must come again before a 7.\n"
    "DON'T PASS is the opposite bet; 12 on the come-out pushes.\n"
    "COME and DON'T COME work like the pass lines for the rolls after the point is set.\n"
    "ODDS behind a line bet pay true odds: 2 to 1 on 4 and 10, 3 to 2 on 5 and 9, 6 to 5 on 6 and 8.\n"
    "FIELD is one roll: 3, 4, 9, 10 and 11 pay even money, 2 pays double and 12 pays triple.\n"
    "BIG 6 and BIG 8 win when that number comes before a 7.\n"
    "HARDWAYS win when the number comes as a pair before a 7 or the easy way.\n"
    "PROPOSITIONS in the centre are one-roll bets.\n"
    "Tap a chip, then tap the layout to bet; tap CLEAR, then a bet, to take it back.";

GameObject* makeCamera() {
    GameObject* camera = GameObject::create("Main Camera");
    camera->tag = "MainCamera";
    auto* c = camera->add<engine::Camera>();
    c->fieldOfView = 45;
    c->background = {0.05f, 0.06f, 0.08f, 1};
    // The half turn points the view down negative z, towards the dealer at z -1.78. Tilted down 34
    // degrees from height 3.1, the centre of the view meets height 0 about 4.6 units ahead, near z
    // -0.4.
    camera->localPosition = {0, 3.1f, 4.2f};
    camera->localEulerAngles = {34, 180, 0};
    return camera;
}

// Puts an Animator and its driver on one new object. The rig kind is set through addWith's
// callback, as part of adding the driver.
GameObject* makeAnimationRig(const std::string& name, KeyAnimationDriver::Rig rig, GameObject* parent) {
    GameObject* g = GameObject::create(name, parent);
    g->add<engine::Animator>();
    g->addWith<KeyAnimationDriver>([rig](KeyAnimationDriver& d) { d.rig = rig; });
    return g;
}

// The dealer's side of the table: the rack the lost chips are swept to, with the dealer's and
// the hands' animation rigs on it. The room around the table: a floor wide enough that no view
// looks past it, and a wall behind the dealer.
void makeDealerSide(GameObject* root) {
    // The dealer object is the parent of the rack, the chip columns and the hands, so their
    // positions are relative to it and moving it carries them all along.
    GameObject* dealer = makeAnimationRig("dealerAnim", KeyAnimationDriver::Rig::Dealer, root);
    dealer->localPosition = {0, 0, -1.78f};
    GameObject* rack = GameObject::create("ChipRack", dealer);
    rack->localPosition = {0, 0.03f, 0};
    rack->localScale = {1.5f, 0.06f, 0.26f};
    rack->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Box, Color{0.2f, 0.11f, 0.06f, 1});
    static constexpr Color kColumns[] = {{0.95f, 0.95f, 0.92f, 1}, {0.8f, 0.12f, 0.12f, 1}, {0.12f, 0.55f, 0.25f, 1},
                                         {0.1f, 0.1f, 0.12f, 1},    {0.15f, 0.3f, 0.75f, 1}, {0.85f, 0.65f, 0.15f, 1}};
    // The bound must match the number of colours in kColumns, which is indexed by i.
    for (int i = 0; i < 6; ++i) {
        GameObject* column = GameObject::create("RackColumn" + std::to_string(i), dealer);
        // Centres run from -0.55 to 0.55 in steps of 0.22, which keeps the six columns symmetrical
        // about the middle of the rack.
        column->localPosition = {-0.55f + 0.22f * static_cast<float>(i), 0.085f, 0};
        column->localScale = {0.16f, 0.05f, 0.16f};
        auto* chips = column->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Cylinder, kColumns[i]);
        chips->stripeColor = {1, 1, 1, 0.8f};
    }
    makeAnimationRig("handAnim", KeyAnimationDriver::Rig::Hands, dealer);

    GameObject* room = GameObject::create("Room", root);
    GameObject* floor = GameObject::create("RoomFloor", room);
    floor->localPosition = {0, -0.26f, 0};
    // The quad stands upright by default, as the wall uses it, so a quarter turn lays it flat as a
    // floor.
    floor->localEulerAngles = {-90, 0, 0};
    floor->localScale = {60, 60, 1};
    floor->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Quad, Color{0.2f, 0.1f, 0.08f, 1})->castShadows = false;
    GameObject* wall = GameObject::create("RoomWall", room);
    // Scaled to 9 about height 4, a unit quad reaches from -0.5 to 8.5. Its foot is below the
    // floor at -0.26, so no gap shows between the two.
    wall->localPosition = {0, 4, -9};
    wall->localScale = {60, 9, 1};
    wall->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Quad, Color{0.12f, 0.07f, 0.09f, 1})->castShadows = false;
}

// The animator sits on the parent and the dice are its children. The returned struct only points
// at these objects; they belong to the scene under root.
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
    // Added last, because the player is given both dice and the animator, which must exist by
    // then.
    rig.player = rig.parent->addWith<DiceClipPlayer>([&](DiceClipPlayer& p) {
        p.Dice1Object = rig.die1;
        p.Dice2Object = rig.die2;
        p.animator = animator;
    });
    return rig;
}

// Fixes the size at kTopButton so the bar's buttons match. No listener is attached here; the
// caller adds one to the returned button.
engine::Button* topButton(GameObject* canvas, const std::string& name, const std::string& label, Vec2 at,
                          Color colour) {
    return ui::makeButton(canvas, name, label, at, kTopButton, colour);
}

// Five slots in the top bar, newest on the left; each slot shows the first die above the second.
GameObject* makeLastRollsStrip(GameObject* canvas) {
    constexpr Vec2 kAt{-370, 478};
    // The backing is a sibling of the strip, not its child, so hiding the returned strip leaves
    // the backing in place. It shares the strip's centre and is 5 units wider and 3 taller on each
    // side.
    GameObject* back = ui::makePanel(canvas, "last5Back", {330, 116}, kStripBack, kAt);
    back->get<engine::Image>()->raycastTarget = false;
    GameObject* strip = GameObject::create("last5Parent", canvas);
    ui::place(strip, kAt, {320, 110});
    for (int i = 0; i < 5; ++i) {
        GameObject* slot = GameObject::create("Slot" + std::to_string(i), strip);
        // Slot centres are -128, -64, 0, 64 and 128; at 56 wide, neighbours are 8 apart.
        ui::place(slot, {-128.0f + 64.0f * static_cast<float>(i), 0}, {56, 110});
        // At 26 above and below the centre, the two 48-unit images leave a gap of 4 between them.
        for (bool upper : {true, false}) {
            engine::Image* image = ui::makeImage(slot, upper ? "Upper" : "Lower", "", {0, upper ? 26.0f : -26.0f}, {48, 48},
                                                 Color::clear());
            image->raycastTarget = false;
            addDieFaceView(image->gameObject());
        }
    }
    return strip;
}

// The two 170-unit faces are centred 95 either side of the middle, which leaves 20 between them.
// The panel is returned hidden, with both face views already attached.
FacePanel makeFacePanel(GameObject* canvas) {
    FacePanel f;
    f.panel = ui::makePanel(canvas, "DiceFaces", {420, 230}, {0, 0, 0, 0.55f}, {620, 250});
    f.first = ui::makeImage(f.panel, "Face1", "", {-95, 0}, {170, 170}, Color::clear());
    f.second = ui::makeImage(f.panel, "Face2", "", {95, 0}, {170, 170}, Color::clear());
    addDieFaceView(f.first->gameObject());
    addDieFaceView(f.second->gameObject());
    f.panel->setActive(false);
    return f;
}

// The close button does nothing but call onClose, so hiding the page again is up to that callback.
GameObject* makeRulesPage(GameObject* canvas, std::function<void()> onClose) {
    GameObject* page = ui::makePanel(canvas, "RulesPage", {1300, 860}, ui::kPanelColour);
    ui::makeText(page, "Title", "HOW TO PLAY", {0, 370}, {1200, 80}, ui::kTitleFont, ui::kButtonColour)->bold = true;
    ui::makeText(page, "RulesText", kRulesText, {0, -10}, {1180, 640}, 32, ui::kTextColour, engine::Text::Align::Left);
    ui::makeButton(page, "rulesclose", "CLOSE", {0, -370}, {260, 84}, ui::kButtonAltColour)->addListener(std::move(onClose));
    page->setActive(false);
    return page;
}

// Without a seat, or with a seat that has no panel, nothing is built and the presenter's levelBar
// stays as it was. Otherwise presenter must not be null.
void makeLevelBar(CrapsSeatBlock3D* seat, DiceRollPresenter* presenter) {
    GameObject* panel = seat ? seat->panel.get() : nullptr;
    if (!panel) return;
    const ui::FillBar bar = ui::makeFillBar(panel, "LevelBar", {0, -78}, {390, 8});
    bar.fill->filled = true;
    // Starts empty; the presenter gets the fill image itself, so it can change the amount later.
    bar.fill->fillAmount = 0;
    presenter->levelBar = bar.fill;
}

}  // namespace bs::scene_parts

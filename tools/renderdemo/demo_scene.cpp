// The demo table: everything placed by hand in felt units (x right, y up, z towards the
// player), the way the game's table scenes place their objects.
#include "demo_scene.h"

#include <array>
#include <random>

#include "table/table_shapes.h"

namespace bs::renderdemo {
namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Vec2;
using engine::Vec3;

// Chips and dice get their size from localScale, so these are the felt-unit sizes of the finished
// objects. The stacking height in stack() and the resting height of the dice derive from them too,
// so changing a size here keeps both on the cloth.
constexpr float kChipDiameter = 0.13f;
constexpr float kChipThickness = 0.019f;
constexpr float kDieSize = 0.1f;

// One denomination: body colours the mesh and stripe goes to its accent colour. The value is used
// only as the number printed on a selector button.
struct ChipKind {
    int value;
    Color body;
    Color stripe;
};

// The position in this array is the chip's identity: stack() takes indices, not values, and the
// chip selector shows entries 1 to 4. Reordering the rows would recolour every stack on the table
// without any error.
const std::array<ChipKind, 5> kChips{{
    {1, {0.93f, 0.93f, 0.9f, 1}, {0.2f, 0.35f, 0.75f, 1}},
    {5, {0.78f, 0.1f, 0.12f, 1}, {0.97f, 0.97f, 0.95f, 1}},
    {25, {0.1f, 0.52f, 0.25f, 1}, {0.97f, 0.97f, 0.95f, 1}},
    {100, {0.09f, 0.09f, 0.1f, 1}, {0.95f, 0.95f, 0.92f, 1}},
    {500, {0.45f, 0.18f, 0.62f, 1}, {0.98f, 0.84f, 0.3f, 1}},
}};

// The size goes into localScale, so anything parented to a box would be scaled with it. For that
// reason the rails, caps and body all hang side by side under the table and not under one another.
GameObject* box(const std::string& name, Vec3 at, Vec3 size, Color c, GameObject* parent = nullptr) {
    GameObject* g = GameObject::create(name, parent);
    g->localPosition = at;
    g->localScale = size;
    g->add<MeshRenderer>(MeshRenderer::Shape::Box, c);
    return g;
}

// A stack of chips on the felt at (x, z), bottom first.
void stack(GameObject* table, const std::string& name, float x, float z, const std::vector<int>& kinds, float y = 0) {
    // The root carries the stack's place and lift, so the chips below it need only their height
    // within the stack.
    GameObject* root = GameObject::create(name, table);
    root->localPosition = {x, y, z};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The index is not checked, so each entry of kinds must be 0 to 4.
        const ChipKind& kind = kChips[static_cast<std::size_t>(kinds[i])];
        GameObject* chip = GameObject::create("chip" + std::to_string(i), root);
        // Positions are chip centres, hence the extra half: the first chip sits at 0.0095 and the
        // second at 0.0285, which puts the underside of the stack exactly at the root's height.
        chip->localPosition = {0, kChipThickness * (static_cast<float>(i) + 0.5f), 0};
        // Real stacks are never quite straight.
        chip->localPosition.x += 0.002f * static_cast<float>((i * 7) % 3) - 0.002f;
        // Each chip is turned 37 degrees further than the one below, so the stripes do not line
        // up; the eleventh (i = 10) wraps from 370 to 10. Shift and turn depend only on i, so a
        // stack looks the same in each run.
        chip->localEulerAngles = {0, static_cast<float>(i * 37 % 360), 0};
        chip->localScale = {kChipDiameter, kChipThickness, kChipDiameter};
        auto* r = chip->add<MeshRenderer>(MeshRenderer::Shape::Mesh, kind.body);
        r->mesh = bs::table::chipMesh();
        r->accentColor = kind.stripe;
    }
}

// Interface objects get their extent through size and keep their scale, so a child's position and
// size are in the same units as its parent's.
GameObject* uiObject(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    GameObject* g = GameObject::create(name, parent);
    g->localPosition = {at.x, at.y, 0};
    g->size = size;
    return g;
}

engine::Image* image(GameObject* g, Color c, const std::string& sprite = "") {
    auto* i = g->add<engine::Image>();
    i->color = c;
    i->sprite = sprite;
    return i;
}

// The text sits on a child of its own that covers the parent, which leaves the parent free for an
// image and a button. The Text is returned so that callers can keep it or rename its object.
engine::Text* label(GameObject* parent, const std::string& text, float size, Color c, bool bold = false,
                    engine::Text::Align align = engine::Text::Align::Center) {
    GameObject* g = uiObject(parent->name + "Label", parent, {0, 0}, parent->size);
    auto* t = g->add<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    t->align = align;
    return t;
}

// Background and Button share one object, and the caption is its child. The Button comes back
// without a listener; the caller attaches one or switches it off.
engine::Button* button(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, Color c, const std::string& text,
                       float textSize) {
    GameObject* g = uiObject(name, parent, at, size);
    image(g, c, "#rounded");
    label(g, text, textSize, Color::white(), true);
    return g->add<engine::Button>();
}

// A small flat die face of the last-rolls strip: a rounded white square with round pips.
void miniDie(GameObject* parent, Vec2 at, int face) {
    GameObject* d = uiObject("die", parent, at, {34, 34});
    image(d, {0.97f, 0.97f, 0.95f, 1}, "#rounded");
    // Indexed by face, with an empty entry 0 so that no subtraction is needed. The coordinates are
    // steps on a 3 by 3 grid around the middle of the die; face must be 0 to 6, as the lookup is
    // unchecked.
    static const std::array<std::vector<Vec2>, 7> pips{{
        {}, {{0, 0}}, {{-1, -1}, {1, 1}}, {{-1, -1}, {0, 0}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}, {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}},
    }};
    for (Vec2 p : pips[static_cast<std::size_t>(face)]) {
        // A grid step is 9, so an outer pip 7 wide reaches 12.5 from the middle and stays inside
        // the die's half width of 17.
        GameObject* pip = uiObject("pip", d, {p.x * 9, p.y * 9}, {7, 7});
        image(pip, {0.75f, 0.08f, 0.1f, 1}, "#circle");
    }
}

}  // namespace

// Looks up the tilt for the face and then sets the turn. A face outside 1 to 6 is shown as a 2.
// For example, face 4 with yaw 18 gives {0, 18, 90}.
Vec3 dieRotationFor(int face, float yaw) {
    // The die's own table of which rotation puts which face up.
    static const std::array<Vec3, 7> up{{{0, 0, 0}, {90, 0, 0}, {0, 0, 0}, {0, 0, 270}, {0, 0, 90}, {180, 0, 0}, {270, 0, 0}}};
    Vec3 r = up[static_cast<std::size_t>(face >= 1 && face <= 6 ? face : 2)];
    // Overwriting y loses nothing, because each entry of the table has 0 there. An entry that
    // needed its own y turn would break this.
    r.y = yaw;
    return r;
}

// Builds the table first, then the canvas, and attaches the roll and clear listeners last.
// Pointers the caller or the listeners need later are stored in scene. The chip buttons are
// appended without clearing the list, so pass a fresh DemoScene for each build.
void buildDemoScene(DemoScene& scene, const DemoOptions& options) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->tag = "MainCamera";
    // The camera stands on the player's side and is turned 180 degrees to face the far rail.
    // Looking 43 degrees down from 4.3 high, it meets the cloth about 4.6 further on, near z =
    // 0.3, so height, distance and pitch have to change together.
    cam->localPosition = {0.2f, 4.3f, 4.9f};
    cam->localEulerAngles = {43, 180, 0};
    auto* camera = cam->add<engine::Camera>();
    camera->fieldOfView = 45;
    camera->background = {0.05f, 0.035f, 0.04f, 1};
    scene.camera = cam;

    // The table: felt, a padded rail around it with a wooden cap, and the body below.
    GameObject* table = GameObject::create("Table");
    GameObject* felt = GameObject::create("Felt", table);
    felt->add<MeshRenderer>(MeshRenderer::Shape::Mesh)->mesh = bs::table::feltMesh("table/felt");
    const Color rail{0.12f, 0.07f, 0.05f, 1}, cap{0.36f, 0.2f, 0.1f, 1}, body{0.2f, 0.11f, 0.06f, 1};
    // The rails enclose a 6 by 3 opening: the far one covers z -1.82 to -1.5, and the side rails
    // are 3.0 long so that they end where the long rails begin. Their tops are at 0.14, the height
    // the chip rack is lifted to.
    box("RailFar", {0, 0.07f, -1.66f}, {6.64f, 0.14f, 0.32f}, rail, table);
    box("RailNear", {0, 0.07f, 1.66f}, {6.64f, 0.14f, 0.32f}, rail, table);
    box("RailLeft", {-3.16f, 0.07f, 0}, {0.32f, 0.14f, 3.0f}, rail, table);
    box("RailRight", {3.16f, 0.07f, 0}, {0.32f, 0.14f, 3.0f}, rail, table);
    box("CapNear", {0, 0.145f, 1.79f}, {6.9f, 0.02f, 0.08f}, cap, table);
    box("CapFar", {0, 0.145f, -1.79f}, {6.9f, 0.02f, 0.08f}, cap, table);
    // The top of the body is at -0.01, just under the cloth, so the two surfaces do not coincide.
    box("Body", {0, -0.35f, 0}, {6.9f, 0.68f, 3.7f}, body, table);
    box("Floor", {0, -0.72f, 0}, {30, 0.04f, 20}, {0.22f, 0.05f, 0.07f, 1}, table);

    // Chips on the layout: the player's line bets, come bets on their numbers, a field bet.
    stack(table, "passline0", 0.9f, 1.19f, {1, 1, 2});
    // The lists hold kChips indices, bottom chip first: {2, 2} is two 25 chips, and {3, 2, 1}
    // further down is 100, 25 and 5.
    stack(table, "passlineodds0", 0.9f, 1.37f, {2, 2});
    stack(table, "comeodds60", 0.35f, -0.55f, {1, 1, 1, 1});
    stack(table, "comeodds80", 0.95f, -0.6f, {3, 2, 1});
    stack(table, "field0", 1.55f, 0.6f, {0, 0, 0});
    stack(table, "hard80", -2.5f, -0.35f, {1});
    stack(table, "dontpassline1", 1.95f, 0.92f, {3, 3, 4});
    stack(table, "comeodds100", 2.15f, -0.62f, {4, 3});
    stack(table, "buy40", -0.85f, -0.24f, {2});
    stack(table, "come0", 0.3f, 0.1f, {1, 1});
    stack(table, "prop00", -2.05f, 1.12f, {0, 0});
    // The chip rack on the near rail's cap.
    for (int column = 0; column < 5; ++column)
        stack(table, "rack" + std::to_string(column), -1.0f + 0.16f * static_cast<float>(column), 1.64f,
              std::vector<int>(static_cast<std::size_t>(8 + column % 3), column), 0.14f);
    // The fixed seed repeats the same arrangement on each run of a build, so measurements can be
    // compared. Another toolchain may arrange the stacks differently, since the distributions and
    // the order of evaluating x(rng) and z(rng) are left to the implementation.
    std::mt19937 rng(7);
    for (int i = 0; i < options.extraStacks; ++i) {
        // extraStacks counts whole stacks of 1 to 10 chips across the table. These ranges keep a
        // chip's radius of 0.065 well clear of the rails at 3.0 and 1.5.
        std::uniform_real_distribution<float> x(-2.8f, 2.8f), z(-1.3f, 1.3f);
        std::uniform_int_distribution<int> kind(0, 4), height(1, 10);
        std::vector<int> kinds(static_cast<std::size_t>(height(rng)));
        for (int& k : kinds) k = kind(rng);
        stack(table, "extra" + std::to_string(i), x(rng), z(rng), kinds);
    }

    // The puck on the six, and a bet box with the amount over the pass line.
    GameObject* puck = GameObject::create("Puck", table);
    // Half the puck's thickness of 0.024, so it rests on the cloth.
    puck->localPosition = {0.35f, 0.012f, -0.9f};
    puck->localScale = {0.16f, 0.024f, 0.16f};
    auto* puckMesh = puck->add<MeshRenderer>(MeshRenderer::Shape::Mesh, Color{0.96f, 0.96f, 0.94f, 1});
    puckMesh->mesh = bs::table::chipMesh();
    puckMesh->accentColor = {0.1f, 0.1f, 0.1f, 1};
    // A child of the table and not of the puck, whose uneven scale would squash the letters. It
    // lies flat 0.0005 above the puck's top face, so moving the puck means moving this too.
    GameObject* on = GameObject::create("PuckText", table);
    on->localPosition = {0.35f, 0.0245f, -0.9f};
    on->localEulerAngles = {-90, 0, 0};
    auto* onText = on->add<engine::TextMesh>("ON", 0.07f);
    onText->color = {0.08f, 0.08f, 0.08f, 1};
    onText->bold = true;

    GameObject* betBox = GameObject::create("BetBox", table);
    betBox->localPosition = {0.9f, 0.14f, 1.3f};
    betBox->localEulerAngles = {-35, 0, 0};
    // The backing is a separate child because only it is scaled; the text beside it keeps its
    // proportions and sits 0.002 in front so that the two do not share a plane.
    GameObject* boxBack = GameObject::create("BetBoxBack", betBox);
    boxBack->localScale = {0.26f, 0.1f, 1};
    boxBack->add<MeshRenderer>(MeshRenderer::Shape::Quad, Color{0.05f, 0.05f, 0.06f, 0.85f})->castShadows = false;
    GameObject* boxText = GameObject::create("BetBoxText", betBox);
    boxText->localPosition = {0, 0, 0.002f};
    // Typed by hand to match the passline0 stack: 5 + 5 + 25. Change both together.
    auto* amount = boxText->add<engine::TextMesh>("$35", 0.07f);
    amount->color = {1.0f, 0.85f, 0.3f, 1};
    amount->bold = true;

    GameObject* win = GameObject::create("WinLabel", table);
    win->localPosition = {1.1f, 0.002f, 0.2f};
    win->localEulerAngles = {-90, 0, 0};
    auto* winText = win->add<engine::TextMesh>("+$15", 0.12f);
    winText->color = {1.0f, 0.86f, 0.25f, 1};
    winText->bold = true;

    // Two dice come to rest near the far rail: four and three.
    const int faces[2] = {4, 3};
    for (int i = 0; i < 2; ++i) {
        GameObject* d = GameObject::create(i == 0 ? "Dice1Object" : "Dice2Object", table);
        // Half a die high, so the lower face touches the cloth. The centres are 0.19 apart in x,
        // more than the 0.141 diagonal of a die, so the two cannot touch at any yaw, including
        // those the roll button picks.
        d->localPosition = {-0.35f + 0.19f * static_cast<float>(i), kDieSize / 2, -1.1f + 0.05f * static_cast<float>(i)};
        d->localEulerAngles = dieRotationFor(faces[i], i == 0 ? 18.0f : -27.0f);
        d->localScale = {kDieSize, kDieSize, kDieSize};
        auto* r = d->add<MeshRenderer>(MeshRenderer::Shape::Mesh, Color{0.97f, 0.97f, 0.95f, 1});
        r->mesh = bs::table::dieMesh();
        r->accentColor = {0.06f, 0.06f, 0.07f, 1};
        scene.dice[i] = d;
    }

    // The interface.
    GameObject* canvas = GameObject::create("Canvas");
    canvas->tag = "canvas";
    canvas->add<engine::Canvas>();
    canvas->add<engine::CanvasScaler>();
    const Color panel{0.05f, 0.06f, 0.08f, 0.86f};
    const Color gold{1.0f, 0.83f, 0.32f, 1};

    GameObject* bar = uiObject("BottomBar", canvas, {0, -470}, {1920, 140});
    image(bar, panel);
    // At 118 against the chips' 104, the selector shows as a ring 7 wide. It starts at the
    // position of the first chip, so that chip appears selected.
    GameObject* selector = uiObject("ChipSelector", bar, {-760, 0}, {118, 118});
    image(selector, gold, "#circle");
    scene.chipSelector = selector;
    const char* chipNames[4] = {"lowChipValue", "midLowChipValue", "midHighChipValue", "highChipValue"};
    for (int i = 0; i < 4; ++i) {
        // Skips the 1 chip: the four buttons offer 5, 25, 100 and 500.
        const ChipKind& kind = kChips[static_cast<std::size_t>(i + 1)];
        GameObject* chip = uiObject("Chip" + std::to_string(i), bar, {-760 + 130.0f * static_cast<float>(i), 0}, {104, 104});
        image(chip, kind.body, "#chip");
        engine::Text* t = label(chip, std::to_string(kind.value), 34, Color::white(), true);
        // Replaces the name label() made from the parent, such as Chip0Label, so the text can be
        // found by the name of its value slot.
        t->gameObject()->name = chipNames[i];
        auto* b = chip->add<engine::Button>();
        // options is captured by copy because the default argument is gone once the build returns,
        // while scene is captured by reference so that the caller sees the changes.
        b->addListener([&scene, chip, options] {
            // The selector and the chips are all children of the bar, so a local position can be
            // copied directly.
            scene.chipSelector->localPosition = chip->localPosition;
            // Calling an empty std::function throws, so the sound is optional only because of this
            // test.
            if (options.playSound) options.playSound("buttonclick");
        });
        scene.chipButtons.push_back(chip);
    }
    engine::Button* clear = button(bar, "clear", {-170, 0}, {180, 76}, {0.28f, 0.32f, 0.4f, 1}, "CLEAR", 32);
    engine::Button* done = button(bar, "done", {420, 0}, {200, 84}, {0.85f, 0.55f, 0.12f, 1}, "DONE", 36);
    engine::Button* roll = button(bar, "roll", {700, 0}, {280, 100}, {0.12f, 0.58f, 0.3f, 1}, "ROLL", 46);
    done->interactable = false;  // shows the look of a button that cannot be pressed now

    GameObject* info = uiObject("BalancePanel", canvas, {-740, 470}, {400, 110});
    image(info, panel, "#rounded");
    // Title and value are built by hand because label() centres its text over the whole parent,
    // and here two lines share one panel.
    GameObject* balanceTitle = uiObject("BalanceTitle", info, {0, 26}, {360, 40});
    balanceTitle->add<engine::Text>()->text = "BALANCE";
    balanceTitle->get<engine::Text>()->fontSize = 24;
    balanceTitle->get<engine::Text>()->color = {0.7f, 0.72f, 0.78f, 1};
    GameObject* balance = uiObject("BalanceValue", info, {0, -16}, {360, 60});
    scene.balance = balance->add<engine::Text>();
    scene.balance->text = "$12,500";
    scene.balance->fontSize = 46;
    scene.balance->bold = true;
    scene.balance->color = gold;

    GameObject* limit = uiObject("TableLimit", canvas, {740, 480}, {400, 70});
    image(limit, panel, "#rounded");
    label(limit, "TABLE LIMIT :$10K", 30, Color::white(), true);

    GameObject* strip = uiObject("last5Parent", canvas, {870, 150}, {110, 400});
    image(strip, panel, "#rounded");
    GameObject* stripTitle = uiObject("LastRollsTitle", strip, {0, 172}, {110, 40});
    stripTitle->add<engine::Text>()->text = "LAST";
    stripTitle->get<engine::Text>()->fontSize = 22;
    stripTitle->get<engine::Text>()->color = {0.7f, 0.72f, 0.78f, 1};
    // A fixed history whose first row, at the top, matches the dice lying on the table. The roll
    // button does not add to it.
    const int history[5][2] = {{4, 3}, {6, 6}, {2, 5}, {1, 3}, {5, 4}};
    for (int s = 0; s < 5; ++s) {
        // Rows are 62 apart and 50 high, from y = 125 down to -123.
        GameObject* slot = uiObject("slot" + std::to_string(s), strip, {0, 125 - 62.0f * static_cast<float>(s)}, {90, 50});
        miniDie(slot, {-21, 0}, history[s][0]);
        miniDie(slot, {21, 0}, history[s][1]);
    }

    GameObject* name = uiObject("NameField", canvas, {-740, 378}, {400, 60});
    image(name, {0.96f, 0.96f, 0.97f, 1}, "#rounded");
    scene.nameField = name->add<engine::InputField>();
    scene.nameField->placeholder = "Your name";
    scene.nameField->characterLimit = 16;

    GameObject* toast = uiObject("Toast", canvas, {0, 380}, {640, 76});
    image(toast, {0.08f, 0.09f, 0.12f, 0.9f}, "#rounded");
    scene.status = label(toast, "Place your bets!", 34, Color::white());

    // The dice are turned where they lie, and scene.status is read at the moment of the press, not
    // when the listener is attached.
    roll->addListener([&scene, options] {
        std::uniform_int_distribution<int> face(1, 6);
        std::uniform_real_distribution<float> yaw(-40, 40);
        // Static, so each press continues one sequence; a generator made anew per press would
        // throw the same roll each time. It also carries on across rebuilt scenes instead of
        // starting over.
        static std::mt19937 dice(11);
        int total = 0;
        for (GameObject* d : scene.dice) {
            const int f = face(dice);
            total += f;
            d->localEulerAngles = dieRotationFor(f, yaw(dice));
        }
        ++scene.rolls;
        scene.status->text = "Rolled " + std::to_string(total) + "!";
        if (options.playSound) options.playSound("dice_sound");
    });
    // Only the message changes; the stacks on the table stay.
    clear->addListener([&scene, options] {
        scene.status->text = "Tap a bet to take it down";
        if (options.playSound) options.playSound("buttonclick");
    });
}

}  // namespace bs::renderdemo

// The table part of a table scene.
#include "table/table_layer_builder.h"

#include "engine/render.h"
#include "presentation/ui_kit.h"
#include "rules/line_keys.h"
#include "table/chip_bar_look.h"
#include "table/craps_table.h"
#include "table/scene_dealer.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_assets.h"
#include "table/table_speed.h"
#include "table/win_banner.h"
#include "table/table_templates.h"

namespace bs {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Assembles the objects of a table scene under one root that stays hidden until everything is
// linked. buildTableLayer first makes the templates, then the floor, the puck spots and pucks, the
// widgets on the canvas and the seats, and then the seat table, table and dealer components, which
// work on those objects. The mode picks the component classes and the number of seats, while the
// building steps are shared. The helpers hand back plain pointers, and the order matters because
// later steps read what earlier ones made.
struct Templates {
    GameObject* holder = nullptr;
    std::array<GameObject*, 12> stacks{};
    std::array<GameObject*, 5> chips{};
    GameObject* emptyChip = nullptr;
    GameObject* betBox = nullptr;
    GameObject* label = nullptr;
    GameObject* offMarker = nullptr;
    GameObject* model = nullptr;
};

// The result only points at objects under the holder, so the holder must live as long as the table
// or a seat uses them. The layout may be null here and is passed on as it is to the model
// template.
Templates makeTemplates(GameObject* root, const TableLayoutAsset* layout) {
    Templates t;
    t.holder = GameObject::create("Templates", root);
    // The holder is switched off before it has children, and the final setActive in
    // buildTableLayer goes to the root alone, so the templates stay out of sight when the table
    // appears.
    t.holder->setActive(false);
    // How many chips each stack template shows; template 0 is never picked.
    constexpr std::array<int, 12> kStackChips = {1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
    // Index and chip count are not the same thing: from 2 to 10 they agree, but index 0 shows 1
    // chip, index 1 shows 2 and index 11 shows 12.
    for (std::size_t i = 0; i < t.stacks.size(); ++i)
        t.stacks[i] = makeChipStackTemplate(t.holder, "ChipStack" + std::to_string(i), kStackChips[i]);
    // Five chips are made for the seats, while the chip bar has buttons for the first four looks
    // only.
    for (std::size_t i = 0; i < t.chips.size(); ++i)
        t.chips[i] = makeChipTemplate(t.holder, "Chip" + std::to_string(i), kChipLooks[i]);
    t.emptyChip = GameObject::create("EmptyChip", t.holder);
    t.betBox = makeBetBoxTemplate(t.holder);
    t.label = makeFloatingLabelTemplate(t.holder);
    t.offMarker = makeOffMarkerTemplate(t.holder);
    t.model = makeTableModelTemplate(t.holder, layout);
    return t;
}

// One scale on all three axes keeps chips round. Children give their positions in chip units: a
// child at 1 lies kChipSpaceScale away in the parent's space. The drawing layer and the seats' two
// chip holders all use it, so local sizes match between them.
GameObject* chipSpace(GameObject* parent, const std::string& name) {
    GameObject* g = GameObject::create(name, parent);
    g->localScale = {kChipSpaceScale, kChipSpaceScale, kChipSpaceScale};
    return g;
}

// The chip buttons, the clear button, the ring around the chosen chip and the clear-mode hint.
struct ChipBar {
    GameObject* root = nullptr;
    GameObject* selector = nullptr;
    GameObject* hint = nullptr;
    engine::Image* clearImage = nullptr;
};

// The ring and the hint hang directly on the canvas and the buttons under the bar's own root, so
// hiding that root leaves the other two as they are.
ChipBar makeChipBar(GameObject* canvas, TableMode mode) {
    ChipBar bar;
    // The ring is made first so that it lies behind the chip it marks, the lowest one to begin.
    bar.selector = ui::makeImage(canvas, "chipSelector", "table/chip_ring", {0, -455}, {156, 156},
                                 {1, 0.85f, 0.2f, 0.95f})->gameObject();
    // The ring is 156 wide against the chip's 136, so its rim reaches 10 units past the chip and
    // would otherwise catch presses there.
    bar.selector->get<engine::Image>()->raycastTarget = false;
    bar.root = GameObject::create("mainChipsButtonsRoot", canvas);
    ui::place(bar.root, {330, -455}, {900, 150});
    static constexpr std::array<const char*, 4> kButtons = {"lowChip", "midLowChip", "midHighChip", "highChip"};
    static constexpr std::array<const char*, 4> kLabels = {"lowChipValue", "midLowChipValue", "midHighChipValue",
                                                           "highChipValue"};
    // The first chip's centre is the root's 330 minus 330, so 0, just where the ring was put
    // above; moving the root or the row means moving the ring too. Steps of 150 put the centres at
    // -330, -180, -30 and 120, leaving 14 units between chips.
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ChipLook& look = kChipLooks[i];
        // The button is the chip itself; its value is written on the chip's ivory inlay.
        engine::Button* button = ui::makeButton(bar.root, kButtons[i], "", {-330.0f + 150.0f * static_cast<float>(i), 0},
                                                {136, 136}, engine::Color::white());
        button->gameObject()->get<engine::Image>()->sprite = look.picture;
        // Even with an empty caption makeButton must give the button its text object as first
        // child, since it is renamed and resized here.
        GameObject* label = button->gameObject()->child(0);
        label->name = kLabels[i];
        label->size = {70, 60};
        if (auto* text = label->get<engine::Text>()) {
            text->color = {0.1f, 0.08f, 0.06f, 1};
            text->fontSize = 34;
            text->bold = true;
        }
    }
    engine::Button* clear = ui::makeButton(bar.root, "clear", "CLEAR", {300, 0}, {170, 110}, ui::kButtonAltColour);
    // The label is named clear offline and clear_msg at the multiplayer table. The hint below is
    // also named clear_msg, so reach the hint through ChipBar.hint rather than by name.
    clear->gameObject()->child(0)->name = clearChipName(mode);
    bar.clearImage = clear->gameObject()->get<engine::Image>();
    bar.clearImage->sprite = "table/clear_off";

    bar.hint = ui::makeText(canvas, "clear_msg", "Tap a bet to take it back", {150, -345}, {640, 60}, 36)->gameObject();
    bar.hint->setActive(false);
    return bar;
}

// The betting tools above CLEAR and ROLL: their own row, outside the chip bar (whose buttons all
// choose chips).
void makeBettingTools(GameObject* canvas, CrapsTable3D* table) {
    // The row's lower edge is at -338 - 35 = -373 and the chip bar's upper edge at -455 + 75 =
    // -380, so the two stay 7 units apart.
    GameObject* row = GameObject::create("bettingTools", canvas);
    ui::place(row, {660, -338}, {400, 70});
    struct Tool {
        const char* name;
        const char* caption;
        const char* picture;
        float x;
    };
    // Steps of 130 with buttons 124 wide leave gaps of 6, and the outer edges at 130 + 62 = 192
    // stay within the row's half width of 200.
    static constexpr std::array<Tool, 3> kTools = {{{"repeatBets", "REPEAT", "table/button_repeat", -130},
                                                    {"undoChip", "UNDO", "table/button_undo", 0},
                                                    {"clearAll", "CLEAR ALL", "table/button_clear_all", 130}}};
    // The canvas may belong to the caller and outlast the table, so the listeners hold a Ref and
    // test it on each press instead of keeping the bare pointer.
    engine::Ref<CrapsTable3D> owner(table);
    for (const Tool& tool : kTools) {
        engine::Button* button = ui::makeButton(row, tool.name, tool.caption, {tool.x, 0}, {124, 62}, ui::kButtonAltColour);
        button->gameObject()->get<engine::Image>()->sprite = tool.picture;
        if (auto* text = button->gameObject()->child(0)->get<engine::Text>()) text->fontSize = 22;
        // A std::string makes the listener compare the text of the names; two character pointers
        // would compare addresses.
        const std::string name = tool.name;
        button->addListener([owner, name] {
            if (!owner) return;
            // The names must match kTools. The last branch takes whatever is left, so a new tool
            // needs a test of its own here or its button would clear all bets.
            if (name == "repeatBets") owner->RepeatLastBets();
            else if (name == "undoChip") owner->UndoLastChip();
            else owner->ClearAllBets();
        });
    }
}

// One of the local seat's two totals: a box of its own inside the panel, its caption on the
// left and the amount on the right.
void placeTotal(GameObject* box, engine::Text* amount, const char* caption, Vec2 at) {
    constexpr Vec2 kBox{140, 44};
    // This replaces the place and size the box got in makeSeatPanel, narrowing it from 200 to 140
    // so that both totals fit in one row.
    ui::place(box, at, kBox);
    // The caption covers -66 to -6 and the amount -30 to 66. The areas overlap in the middle, so
    // it is the opposite alignments that keep the texts apart.
    ui::makeText(box, "Caption", caption, {-36, 0}, {60, 40}, 18, {0.75f, 0.78f, 0.82f, 1}, engine::Text::Align::Left);
    if (amount) {
        ui::place(amount->gameObject(), {18, 0}, {96, 44});
        amount->align = engine::Text::Align::Right;
        amount->fontSize = 26;
    }
}

// The seat's panel; `local` panels show money and totals, the others a bet or a win box.
GameObject* makeSeatPanel(GameObject* canvas, CrapsSeatBlock3D& seat, Vec2 at, TableMode mode) {
    // makeSeat has already set the index, so it must run before this; the names start at
    // SeatPanel0.
    const std::string n = std::to_string(seat.index);
    GameObject* panel = ui::makePanel(canvas, "SeatPanel" + n, {420, 170}, ui::kPanelColour, at);
    seat.image = ui::makeImage(panel, "Avatar", "", {-145, 10}, {110, 110}, engine::Color::clear());
    seat.nameText = ui::makeText(panel, "Name", "", {60, 50}, {280, 50}, 34, ui::kTextColour, engine::Text::Align::Left);
    seat.levelText = ui::makeText(panel, "Level", "", {-145, -62}, {110, 40}, 28);
    seat.moneyText = ui::makeText(panel, "Money", "", {60, 5}, {280, 46}, 34, ui::kButtonColour, engine::Text::Align::Left);
    GameObject* bets = ui::makePanel(panel, "BetBox", {200, 44}, {0, 0, 0, 0.5f}, {-40 + 90, -50});
    seat.totalbetsText = ui::makeText(bets, "TotalBets", "", {}, {200, 44}, 28);
    // Both boxes get the same place, x 50 and y -50. At a seat that is not local, showing both at
    // once would put one on top of the other.
    GameObject* wins = ui::makePanel(panel, "WinBox", {200, 44}, {0, 0, 0, 0.5f}, {-40 + 90, -50});
    seat.totalWinsText = ui::makeText(wins, "TotalWins", "", {}, {200, 44}, 28, {0.4f, 0.95f, 0.45f, 1});
    seat.betBox = bets;
    seat.Winbox = wins;
    // The local seat always shows its totals, side by side inside the panel and each with its
    // caption; the other seats' boxes follow the round.
    if (seat.isLocal()) {
        // The bets box spans -80 to 60 and the wins box 65 to 205, so they are 5 units apart and
        // end inside the panel's edge at 210.
        placeTotal(bets, seat.totalbetsText.get(), "BETS", {-10, -50});
        placeTotal(wins, seat.totalWinsText.get(), "WON", {135, -50});
    } else {
        bets->setActive(false);
        wins->setActive(false);
    }
    GameObject* admin = ui::makeText(panel, "AdminTag", "ADMIN", {150, 62}, {110, 36}, 24, ui::kButtonColour)->gameObject();
    admin->setActive(false);
    seat.Adminbox = admin;
    // The frame reaches 10 units past the panel on every side and is made last, so it would take
    // presses over the whole panel if it stayed a raycast target. Offline no frame is made and
    // winframe is not set here, which code shared by both modes has to allow for.
    if (isMultiplayer(mode)) {
        GameObject* frame = ui::makePanel(panel, "WinFrame", {440, 190}, {1, 0.85f, 0.2f, 0.35f});
        frame->get<engine::Image>()->raycastTarget = false;
        frame->setActive(false);
        seat.winframe = frame;
    }
    return panel;
}

// Both player classes are handled through CrapsSeatBlock3D, so the steps after the choice are
// written once. The seat is not complete on return: makeSeatPanel adds its widgets and
// buildTableLayer sets its panel pointer near the end.
CrapsSeatBlock3D* makeSeat(GameObject* seats, TableMode mode, int index, const Templates& t,
                           const TableLayerOptions& options) {
    GameObject* g = GameObject::create("Seat" + std::to_string(index), seats);
    CrapsSeatBlock3D* seat = isMultiplayer(mode) ? static_cast<CrapsSeatBlock3D*>(g->add<Craps_ScenePlayerBlock3D>())
                                                 : static_cast<CrapsSeatBlock3D*>(g->add<Craps_Offline3DPlayer>());
    seat->index = index;
    // The players sit along the near edge; the dealer's rack is on the far side.
    const float x = isMultiplayer(mode) ? -2.1f + 1.4f * static_cast<float>(index) : 0.9f;
    // Where the seat's chips go home: in front of its panel, so a win slides towards the
    // player's own money (the offline seat's panel is bottom left, as the first online seat's).
    const float homeX = isMultiplayer(mode) ? x : -2.1f;
    GameObject* home = GameObject::create("PlayerPosObject", g);
    home->localPosition = {homeX, 0.05f, 2.1f};
    GameObject* rack = GameObject::create("chipsStack", g);
    // The rack uses x, not homeX, drawn in towards the middle: seats at -2.1, -0.7, 0.7 and 2.1
    // get racks at -0.63, -0.21, 0.21 and 0.63, and the offline seat at 0.9 gets 0.27.
    rack->localPosition = {x * 0.3f, 0.05f, -1.75f};
    seat->PlayerPosObject = home;
    seat->chipsStack = rack;
    seat->animationLayer = chipSpace(g, "animationLayer");
    seat->winStackHolder = chipSpace(g, "winStackHolder");
    // Every seat points at the same five templates, so a change made to one through a seat shows
    // up for all seats.
    for (std::size_t i = 0; i < t.chips.size(); ++i) seat->playerUniqueChips[i] = t.chips[i];
    seat->emptyChip = t.emptyChip;
    seat->avatarSprites = options.avatarSprites;
    seat->winStackAnimator = g->add<engine::Animator>();
    seat->winStackAnimator->states = {{"Idle", 0}, {"WinStack", 1.0f}};
    return seat;
}

}  // namespace

TableLayer buildTableLayer(GameObject* parent, TableMode mode, const TableLayerOptions& options) {
    const TableLayoutAsset* layout = options.layout;
    // A layout from the caller wins over the game's asset. When neither exists the pointer stays
    // null, and later steps must cope: the puck spots fall back to a computed row and the OFF puck
    // stays where makePuck put it.
    if (!layout && defaultTableLayout().asset) layout = &*defaultTableLayout().asset;

    TableLayer built;
    built.root = GameObject::create("CrapsTable", parent);
    built.root->setActive(false);
    GameObject* root = built.root;
    const Templates t = makeTemplates(root, layout);
    built.templates = t.holder;

    GameObject* floor = GameObject::create("Floor", root);
    floor->localPosition = {0, -0.25f, 0};
    floor->localEulerAngles = {-90, 0, 0};
    // The quad is scaled before it is turned flat, so the 10 on its y axis becomes the floor's
    // depth along z.
    floor->localScale = {16, 10, 1};
    // The carpet's picture is dimmed a little, so the lit felt stays the brightest thing in view.
    floor->add<engine::MeshRenderer>(engine::MeshRenderer::Shape::Quad, engine::Color{0.5f, 0.5f, 0.5f, 1})->castShadows = false;
    GameObject* modelParent = GameObject::create("TableModelParent", root);
    GameObject* drawLayer = chipSpace(root, "Layer");

    // The spots are looked up by name, so a layout position serves a point only if it is named as
    // rules::layKey gives it. Other points get a computed spot: point index 0 lies at x -1.0 and
    // index 3 at -1.0 + 1.8 = 0.8.
    GameObject* puckParent = GameObject::create("onMarkParent", root);
    if (layout)
        for (const OnMarkPosition& p : layout->onMarkPositions)
            GameObject::create(p.name, puckParent)->localPosition = {p.localPosition.x, p.localPosition.y, p.localPosition.z};
    // Without positions from the layout the puck still has a place for every point, in a row
    // behind the numbers.
    for (int n : rules::kPointNumbers)
        if (!puckParent->find(rules::layKey(n)))
            GameObject::create(rules::layKey(n), puckParent)->localPosition = {-1.0f + 0.6f * static_cast<float>(rules::pointIndex(n)), 0, -1.0f};
    GameObject* onPuck = makePuck(root, "onMarker", true);
    onPuck->setActive(false);
    // Only the ON puck is hidden, so the table opens with the OFF puck in view.
    GameObject* offPuck = makePuck(root, "offMarker", false);
    if (layout) offPuck->localPosition = {layout->offMarkPosition.x, layout->offMarkPosition.y, layout->offMarkPosition.z};

    // A canvas made here is not placed under the root, so hiding the root does not hide it; the
    // caller gets it back in built.canvas.
    built.canvas = options.canvas ? options.canvas : ui::makeCanvas("TableCanvas");
    const ChipBar bar = makeChipBar(built.canvas, mode);

    GameObject* seatsRoot = GameObject::create("Seats", root);
    const int seatCount = isMultiplayer(mode) ? 4 : 1;
    // Seat 0 sits at the bottom left and seats 1 to 3 run along the top from left to right.
    // Offline only the first place is used.
    static constexpr std::array<Vec2, 4> kPanels = {{{-720, -430}, {-740, 420}, {0, 420}, {740, 420}}};
    std::array<GameObject*, 4> panels{};
    for (int i = 0; i < seatCount; ++i) {
        built.seats[static_cast<std::size_t>(i)] = makeSeat(seatsRoot, mode, i, t, options);
        panels[static_cast<std::size_t>(i)] =
            makeSeatPanel(built.canvas, *built.seats[static_cast<std::size_t>(i)], kPanels[static_cast<std::size_t>(i)], mode);
    }

    // One function fills either table class through their common base. It captures locals by
    // reference, so it may only run while buildTableLayer is still running and must not be stored.
    auto configure = [&](CrapsTable3D& table) {
        table.BetPlaceDisplyPrefab = t.betBox;
        table.BetAnimatePrefab = t.label;
        table.OFFMarkerPrefab = t.offMarker;
        for (std::size_t i = 0; i < t.stacks.size(); ++i) table.ChipStacks[i] = t.stacks[i];
        table.Layer = drawLayer;
        table.chipSelector = bar.selector;
        table.clear_msg = bar.hint;
        table.clearButtonimage = bar.clearImage;
        table.mainChipsButtonsRoot = bar.root;
        table.TableObjects = {t.model};
        table.FloorMaterials = {"table/floor0", "table/floor1", "table/floor2", "table/floor3", "table/floor4", "table/floor5"};
        table.floor = floor;
        table.tableModelParent = modelParent;
        table.onMarker = onPuck;
        table.offMarker = offPuck;
        table.onMarkParent = puckParent;
        if (isMultiplayer(mode)) table.botImages = options.botImages;
    };
    // The table pointer has to be set in both branches, because the chip bar's look and the
    // betting tools below take it.
    if (isMultiplayer(mode)) {
        built.seatTable = root->add<Craps_SceneVar3D>();
        built.table = root->addWith<Craps_SceneTable3D>(configure);
        built.dealer = root->add<Craps_SceneDealer3D>();
    } else {
        built.seatTable = root->add<Craps_Offline3DSceneVar>();
        built.table = root->addWith<Craps_Offline3DTable>(configure);
        built.dealer = root->add<Craps_Offline3DDealer>();
    }
    // The bar hangs under the canvas, not under the hidden root, so nothing here holds its
    // component back. The table is therefore handed over inside addWith rather than assigned
    // afterwards.
    bar.root->addWith<ChipBarLook>([&](ChipBarLook& look) { look.table = built.table; });
    makeBettingTools(built.canvas, built.table);
    // Between the seat's panel and the chips: the table's speed, one press per step.
    makeTableSpeedButton(built.canvas, {-270, -470});
    makeWinBanner(built.canvas);
    // Offline only seat 0 was made, so block2 to block4 receive null from the value-initialised
    // array.
    built.seatTable->block1 = built.seats[0];
    built.seatTable->block2 = built.seats[1];
    built.seatTable->block3 = built.seats[2];
    built.seatTable->block4 = built.seats[3];
    for (int i = 0; i < seatCount; ++i) built.seats[static_cast<std::size_t>(i)]->panel = panels[static_cast<std::size_t>(i)];

    // This must stay last: the four blocks and the seats' panels are assigned after their
    // components were added, and showing the root sooner would let those start without them.
    root->setActive(true);
    return built;
}

}  // namespace bs

// Looks of the table's 3D templates, built from the renderer's shapes.
#include "table/table_templates.h"

#include "engine/render.h"
#include "table/craps_table.h"
#include "table/table_gui.h"
#include "table/table_shapes.h"

namespace bs {
namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;

// A chip 0.21 world units across once drawn in the chip space: at least 32 pixels wide anywhere
// on the felt in the betting view at 1280 x 720 and at 4:3, so its colour and value read.
constexpr float kChipWidth = 0.21f / kChipSpaceScale;

GameObject* addShape(GameObject* parent, const std::string& name, MeshRenderer::Shape shape, Color colour,
                     engine::Vec3 scale, engine::Vec3 at = {}) {
    GameObject* g = GameObject::create(name, parent);
    g->localScale = scale;
    g->localPosition = at;
    g->add<MeshRenderer>(shape, colour);
    return g;
}

engine::TextMesh* addText(GameObject* parent, const std::string& name, const std::string& text, float size, Color colour,
                          bool bold) {
    GameObject* g = GameObject::create(name, parent);
    auto* mesh = g->add<engine::TextMesh>(text, size);
    mesh->color = colour;
    mesh->bold = bold;
    return mesh;
}

// The padded rail around the 6 x 3 felt: a leather body on each side with the rail's picture on
// its crown.
void addRails(GameObject* model) {
    constexpr float kWidth = 0.22f, kHeight = 0.09f, kHalfX = 3.0f, kHalfZ = 1.5f;
    struct Side {
        const char* name;
        engine::Vec3 at;
        float length;
        float turn;  // about y, degrees
    };
    const Side sides[] = {
        {"RailFar", {0, 0, -kHalfZ - kWidth / 2}, 2 * kHalfX + 2 * kWidth, 0},
        {"RailNear", {0, 0, kHalfZ + kWidth / 2}, 2 * kHalfX + 2 * kWidth, 180},
        {"RailLeft", {-kHalfX - kWidth / 2, 0, 0}, 2 * kHalfZ, 90},
        {"RailRight", {kHalfX + kWidth / 2, 0, 0}, 2 * kHalfZ, -90},
    };
    for (const Side& side : sides) {
        GameObject* rail = GameObject::create(side.name, model);
        rail->localPosition = side.at;
        rail->localEulerAngles = {0, side.turn, 0};
        addShape(rail, "Body", MeshRenderer::Shape::Box, {0.16f, 0.09f, 0.05f, 1}, {side.length, kHeight, kWidth},
                 {0, kHeight / 2, 0});
        GameObject* crown = addShape(rail, "Crown", MeshRenderer::Shape::Quad, Color::white(), {side.length, kWidth, 1},
                                     {0, kHeight + 0.001f, 0});
        crown->localEulerAngles = {-90, 0, 0};
        crown->get<MeshRenderer>()->texture = "table/rail";
        crown->get<MeshRenderer>()->castShadows = false;
    }
}

}  // namespace

const std::array<ChipLook, 5> kChipLooks = {{
    {{0.93f, 0.93f, 0.9f, 1}, {0.2f, 0.35f, 0.85f, 1}, "chips/white"},   // lowest: white with blue
    {{0.78f, 0.12f, 0.12f, 1}, {0.97f, 0.97f, 0.95f, 1}, "chips/red"},
    {{0.1f, 0.55f, 0.25f, 1}, {0.97f, 0.97f, 0.95f, 1}, "chips/green"},
    {{0.1f, 0.1f, 0.12f, 1}, {0.9f, 0.72f, 0.2f, 1}, "chips/black"},      // black with gold
    {{0.45f, 0.2f, 0.6f, 1}, {0.95f, 0.95f, 0.95f, 1}, "chips/purple"},   // other players
}};

GameObject* makeChipTemplate(GameObject* holder, const std::string& name, ChipLook look) {
    // The chip's origin is its bottom face, so a chip placed at a stack's base sits on it.
    GameObject* chip = GameObject::create(name, holder);
    GameObject* body = addShape(chip, "Body", MeshRenderer::Shape::Mesh, look.body, {kChipWidth, kChipStep, kChipWidth},
                                {0, kChipStep / 2, 0});
    body->get<MeshRenderer>()->mesh = table::chipMesh();
    body->get<MeshRenderer>()->accentColor = look.stripe;
    // The top face: the chip's picture just above the body, and its value on the inlay. A chip
    // stacked above hides both, so only the top of a stack shows them.
    GameObject* face = addShape(chip, "Face", MeshRenderer::Shape::Quad, Color::white(), {kChipWidth, kChipWidth, 1},
                                {0, kChipStep * 1.02f, 0});
    face->localEulerAngles = {-90, 0, 0};
    auto* picture = face->get<MeshRenderer>();
    picture->texture = look.picture;
    picture->castShadows = false;
    engine::TextMesh* value = addText(chip, "Value", "", kChipWidth * 0.36f, {0.1f, 0.08f, 0.06f, 1}, true);
    value->gameObject()->localPosition = {0, kChipStep * 1.04f, 0};
    value->gameObject()->localEulerAngles = {-90, 0, 0};
    return chip;
}

GameObject* makeChipStackTemplate(GameObject* holder, const std::string& name, int chips) {
    GameObject* stack = GameObject::create(name, holder);
    for (int i = 0; i < chips; ++i) {
        const ChipLook& look = kChipLooks[static_cast<std::size_t>(i % 4)];
        GameObject* chip = addShape(stack, "chip" + std::to_string(i), MeshRenderer::Shape::Mesh, look.body,
                                    {kChipWidth, kChipStep, kChipWidth}, {0, kChipStep * (static_cast<float>(i) + 0.5f), 0});
        chip->get<MeshRenderer>()->mesh = table::chipMesh();
        chip->get<MeshRenderer>()->accentColor = look.stripe;
    }
    return stack;
}

GameObject* makeBetBoxTemplate(GameObject* holder) {
    GameObject* box = GameObject::create("BetBox", holder);
    box->localScale = {0.0065f, 0.0065f, 0.0065f};
    // Flat on the felt, like its print: the betting view looks down on the layout.
    box->localEulerAngles = {-90, 0, 0};
    addText(box, "Amount", "", 0.8f, Color::white(), true);
    GameObject* back = addShape(box, "Back", MeshRenderer::Shape::Quad, {0.05f, 0.05f, 0.08f, 0.82f}, {2.6f, 1.1f, 1},
                                {0, 0, -0.02f});
    back->get<MeshRenderer>()->castShadows = false;
    return box;
}

GameObject* makeFloatingLabelTemplate(GameObject* holder) {
    GameObject* label = GameObject::create("BetAnimate", holder);
    auto* text = label->add<engine::TextMesh>("", 1.0f);
    text->color = {1, 0.84f, 0.25f, 1};
    text->bold = true;
    return label;
}

GameObject* makeOffMarkerTemplate(GameObject* holder) {
    GameObject* marker = GameObject::create("OFFMarker", holder);
    // A little wider than a chip, so that it reads over the stack it sits on.
    addShape(marker, "Disc", MeshRenderer::Shape::Cylinder, {0.08f, 0.08f, 0.08f, 1}, {kChipWidth * 1.15f, 0.0008f, kChipWidth * 1.15f},
             {0, 0.0004f, 0});
    engine::TextMesh* text = addText(marker, "Label", "OFF", 1, Color::white(), true);
    text->gameObject()->localScale = {0.0032f, 0.0032f, 0.0032f};
    text->gameObject()->localPosition = {0, 0.00085f, 0};
    text->gameObject()->localEulerAngles = {-90, 0, 0};
    return marker;
}

GameObject* makePuck(GameObject* parent, const std::string& name, bool on) {
    GameObject* puck = GameObject::create(name, parent);
    const Color body = on ? Color::white() : Color{0.07f, 0.07f, 0.07f, 1};
    addShape(puck, "Disc", MeshRenderer::Shape::Cylinder, body, {0.24f, 0.03f, 0.24f}, {0, 0.015f, 0});
    // The face is the puck's picture; the word stays as text for what reads the scene.
    GameObject* face = addShape(puck, "Face", MeshRenderer::Shape::Quad, Color::white(), {0.24f, 0.24f, 1}, {0, 0.0305f, 0});
    face->localEulerAngles = {-90, 0, 0};
    face->get<MeshRenderer>()->texture = on ? "table/puck_on" : "table/puck_off";
    face->get<MeshRenderer>()->castShadows = false;
    engine::TextMesh* text = addText(puck, "Label", on ? "ON" : "OFF", 0.08f, on ? Color::black() : Color::white(), true);
    text->gameObject()->localPosition = {0, 0.032f, 0};
    text->gameObject()->localEulerAngles = {-90, 0, 0};
    text->setEnabled(false);
    return puck;
}

GameObject* makeTableModelTemplate(GameObject* holder, const TableLayoutAsset* layout) {
    GameObject* model = GameObject::create("TableModel", holder);
    model->add<MeshRenderer>(MeshRenderer::Shape::Mesh)->mesh = table::feltMesh("table/felt");
    addRails(model);

    GameObject* canvas = GameObject::create("Canvas", model);
    GameObject* reference = GameObject::create("canvasRefParentRectTransform", canvas);
    const qs::Craps_VirtualRectTransform rect = layout ? layout->canvasRefParentRectTransform : feltReferenceRect();
    const engine::Quat q{rect.Rotation.x, rect.Rotation.y, rect.Rotation.z, rect.Rotation.w};
    reference->localPosition = {rect.position.x, rect.position.y, rect.position.z};
    reference->localEulerAngles = q.toEuler();
    reference->localScale = {rect.localScale.x, rect.localScale.y, rect.localScale.z};
    reference->size = {rect.rect.width, rect.rect.height};

    model->addWith<Quillmarsh::Scripts::Craps_TableGUI>([&](Quillmarsh::Scripts::Craps_TableGUI& gui) {
        if (layout) gui.tableGUIScriptableObjectDatabase = layout->database;
    });
    return model;
}

}  // namespace bs

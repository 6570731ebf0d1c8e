// The shared interface kit's builders.
#include "presentation/ui_kit.h"

#include <algorithm>

#include "presentation/canvas_scalar_mode.h"

namespace bs::ui {

using engine::GameObject;

// Builds interface widgets as small object trees with fixed child names and default looks. The
// builders create an object under its parent, place it, add components and set their fields, and
// larger pieces reuse smaller ones: a close button is a restyled button, a fill bar a panel
// holding an image. Text measuring and the per-frame visibility link stand apart from this.
TextExtent estimateText(const std::string& text, float fontSize, bool bold) {
    // Average advance of the game's sans face, in em, with a little room for wide capitals.
    const float em = bold ? 0.68f : 0.62f;
    TextExtent extent;
    int characters = 0, longest = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            ++extent.lines;
            characters = 0;
            continue;
        }
        if ((c & 0xC0) != 0x80) ++characters;  // one per UTF-8 code point
        longest = std::max(longest, characters);
    }
    // "AB\nCDE" at size 40, not bold, has two lines and a longest of 3, so the width is 3 x 0.62 x
    // 40 = 74.4. Empty text gives width 0 and still one line.
    extent.width = static_cast<float>(longest) * em * fontSize;
    return extent;
}

void ShownWith::update() {
    const engine::GameObject* o = other.get();
    // With no other object this is false in both modes, so the children are hidden even when
    // whileHidden is set.
    const bool show = o && o->activeSelf() != whileHidden;
    // Each direct child is forced to the same state, so one hidden by other code reappears at the
    // next update while show is true.
    for (const auto& child : gameObject()->children())
        if (child->activeSelf() != show) child->setActive(show);
}

engine::Button* makeCloseButton(GameObject* parent, const std::string& name, engine::Vec2 parentSize, engine::Vec2 inset) {
    // For a 1000 x 560 parent and the default inset the centre is (500 - 70, 280 - 65) = (430,
    // 215); half the button is 50 x 45, which leaves a gap of 20 to both edges.
    engine::Button* close = makeButton(parent, name, "X", {parentSize.x / 2 - inset.x, parentSize.y / 2 - inset.y},
                                       kCloseButtonSize, kBarBackColour);
    // The label starts in the dark button text colour, hard to see on this dark face. It is found
    // by name, so renaming the child in makeButton would silently skip the restyling.
    if (GameObject* label = close->gameObject()->find("Label"))
        if (auto* text = label->get<engine::Text>()) {
            text->color = kTextColour;
            text->fontSize = 52;
            text->bold = true;
        }
    return close;
}

void place(GameObject* object, engine::Vec2 at, engine::Vec2 size) {
    object->localPosition = {at.x, at.y, 0};
    object->size = size;
}

GameObject* makeCanvas(const std::string& name, int sortingOrder) {
    GameObject* canvas = GameObject::create(name);
    canvas->tag = kCanvasTag;
    place(canvas, {}, kReference);
    canvas->add<engine::Canvas>()->sortingOrder = sortingOrder;
    canvas->add<engine::CanvasScaler>()->referenceResolution = kReference;
    // The fitting reads the scaler, so it comes after it.
    canvas->add<CanvasScalarMode>();
    return canvas;
}

// Size comes before position here, the reverse of makeImage and makeText; both are Vec2, so
// swapped arguments still compile.
GameObject* makePanel(GameObject* parent, const std::string& name, engine::Vec2 size, engine::Color colour,
                      engine::Vec2 at) {
    GameObject* panel = GameObject::create(name, parent);
    place(panel, at, size);
    panel->add<engine::Image>()->color = colour;
    return panel;
}

GameObject* makeScreen(GameObject* parent, const std::string& name, engine::Color colour) {
    return makePanel(parent, name, kReference, colour);
}

engine::Text* makeText(GameObject* parent, const std::string& name, const std::string& text, engine::Vec2 at,
                       engine::Vec2 size, float fontSize, engine::Color colour, engine::Text::Align align) {
    GameObject* object = GameObject::create(name, parent);
    place(object, at, size);
    auto* t = object->add<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = colour;
    t->align = align;
    return t;
}

engine::Image* makeImage(GameObject* parent, const std::string& name, const std::string& sprite, engine::Vec2 at,
                         engine::Vec2 size, engine::Color colour) {
    GameObject* object = GameObject::create(name, parent);
    place(object, at, size);
    auto* image = object->add<engine::Image>();
    image->sprite = sprite;
    image->color = colour;
    return image;
}

engine::Button* makeButton(GameObject* parent, const std::string& name, const std::string& label, engine::Vec2 at,
                           engine::Vec2 size, engine::Color colour) {
    GameObject* object = GameObject::create(name, parent);
    place(object, at, size);
    object->add<engine::Image>()->color = colour;
    auto* button = object->add<engine::Button>();
    // The caption colour does not follow the face colour, so a caller that picks a dark face has
    // to recolour the label itself.
    makeText(object, "Label", label, {}, size, kButtonFont, kButtonTextColour);
    return button;
}

FillBar makeFillBar(GameObject* parent, const std::string& name, engine::Vec2 at, engine::Vec2 size,
                    engine::Color fillColour) {
    FillBar bar;
    bar.root = makePanel(parent, name, size, kBarBackColour, at);
    // Same size and centre as the background, so a fillAmount of 0.25 on a bar 1100 wide covers
    // its left 275.
    bar.fill = makeImage(bar.root, "Fill", "", {}, size, fillColour);
    bar.fill->filled = true;
    bar.fill->fillAmount = 0;
    bar.fill->raycastTarget = false;
    return bar;
}

engine::InputField* makeInputField(GameObject* parent, const std::string& name, const std::string& placeholder,
                                   engine::Vec2 at, engine::Vec2 size, int characterLimit) {
    GameObject* object = makePanel(parent, name, size, {1, 1, 1, 0.95f}, at);
    auto* field = object->add<engine::InputField>();
    field->placeholder = placeholder;
    field->characterLimit = characterLimit;
    return field;
}

// Repeated calls return the same group with its settings kept; the object must not be null.
engine::CanvasGroup* ensureGroup(GameObject* object) {
    if (auto* group = object->get<engine::CanvasGroup>()) return group;
    return object->add<engine::CanvasGroup>();
}

}  // namespace bs::ui

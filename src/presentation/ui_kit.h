// The shared interface kit: every scene builds its canvas, panels, texts, buttons and bars here,
// so names, sizes and colours stay the same across the game.
//
// Coordinates are reference pixels of a 1920 x 1080 screen: an object's localPosition is its
// centre relative to its parent's centre, y up, and its size is its rectangle. The canvas
// scaler fits the whole tree to the real screen. Only the engine's widget fields are used
// (Image colour, sprite and fill, Text, Button, CanvasGroup alpha), which is all the renderer
// draws.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"

namespace bs::ui {

inline constexpr engine::Vec2 kReference{1920, 1080};
// The tag by which dialogs and pop-ups find the interface root.
inline constexpr const char* kCanvasTag = "canvas";

// The game's palette.
inline constexpr engine::Color kPanelColour{0.06f, 0.09f, 0.13f, 1.0f};
inline constexpr engine::Color kBackdropColour{0.02f, 0.16f, 0.09f, 1.0f};
inline constexpr engine::Color kButtonColour{0.86f, 0.66f, 0.19f, 1.0f};
inline constexpr engine::Color kButtonAltColour{0.62f, 0.18f, 0.16f, 1.0f};
inline constexpr engine::Color kTextColour{1, 1, 1, 1};
inline constexpr engine::Color kButtonTextColour{0.08f, 0.06f, 0.02f, 1.0f};
inline constexpr engine::Color kBarBackColour{0.14f, 0.16f, 0.2f, 1.0f};
inline constexpr engine::Color kBarFillColour{0.25f, 0.78f, 0.35f, 1.0f};

// The portrait of a player who has chosen none.
inline constexpr const char* kDefaultAvatar = "avatars/guest";

// Standard sizes.
inline constexpr engine::Vec2 kButtonSize{260, 96};
inline constexpr engine::Vec2 kDialogSize{1000, 560};
inline constexpr engine::Vec2 kBarSize{1100, 36};
inline constexpr float kBodyFont = 40;
inline constexpr float kTitleFont = 64;
inline constexpr float kButtonFont = 40;

// About how wide (reference pixels) the longest line of `text` is drawn at `fontSize`, and how
// many lines it has: for boxes sized to what they hold (toasts, captions). It errs on the wide
// side for the game's font.
struct TextExtent {
    float width = 0;
    int lines = 1;
};
TextExtent estimateText(const std::string& text, float fontSize, bool bold = false);

// Places an object: centre relative to the parent's centre, and its rectangle.
void place(engine::GameObject* object, engine::Vec2 at, engine::Vec2 size);

// An interface root: tagged "canvas", full reference size, with Canvas, CanvasScaler and the
// screen fitting of CanvasScalarMode. Made at the root of the active scene.
engine::GameObject* makeCanvas(const std::string& name = "Canvas", int sortingOrder = 0);

// A plain rectangle in a colour (or a picture when `sprite` is given).
engine::GameObject* makePanel(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                              engine::Color colour = kPanelColour, engine::Vec2 at = {});

// A panel that covers its whole parent canvas (reference size).
engine::GameObject* makeScreen(engine::GameObject* parent, const std::string& name,
                               engine::Color colour = kBackdropColour);

engine::Text* makeText(engine::GameObject* parent, const std::string& name, const std::string& text,
                       engine::Vec2 at = {}, engine::Vec2 size = {900, 120}, float fontSize = kBodyFont,
                       engine::Color colour = kTextColour,
                       engine::Text::Align align = engine::Text::Align::Center);

engine::Image* makeImage(engine::GameObject* parent, const std::string& name, const std::string& sprite,
                         engine::Vec2 at, engine::Vec2 size, engine::Color colour = engine::Color::white());

// A button: an Image (its face) and a Button on the object, its caption in a child "Label".
// The object's name is what the headless runner presses.
engine::Button* makeButton(engine::GameObject* parent, const std::string& name, const std::string& label,
                           engine::Vec2 at = {}, engine::Vec2 size = kButtonSize,
                           engine::Color colour = kButtonColour);

// Keeps its object's children shown exactly while `other` is shown (or, with `whileHidden`,
// while it is hidden): a backdrop that comes and goes with the buttons on it, or a button that
// stands in for another one in the views where that one is put away.
class ShownWith : public engine::Behaviour<ShownWith> {
public:
    engine::Ref<engine::GameObject> other;
    bool whileHidden = false;
    void update() override;
};

// A horizontal bar: the object is the background, its child "Fill" the filled Image
// (fillAmount 0 to 1, growing from the left).
struct FillBar {
    engine::GameObject* root = nullptr;
    engine::Image* fill = nullptr;
};
FillBar makeFillBar(engine::GameObject* parent, const std::string& name, engine::Vec2 at = {},
                    engine::Vec2 size = kBarSize, engine::Color fillColour = kBarFillColour);

// The one close button of every panel: a dark square with a white X, centred `inset` in from
// the top-right corner of a parent of `parentSize`.
inline constexpr engine::Vec2 kCloseButtonSize{100, 90};
engine::Button* makeCloseButton(engine::GameObject* parent, const std::string& name, engine::Vec2 parentSize,
                                engine::Vec2 inset = {70, 65});

engine::InputField* makeInputField(engine::GameObject* parent, const std::string& name,
                                   const std::string& placeholder, engine::Vec2 at = {},
                                   engine::Vec2 size = {700, 90}, int characterLimit = 0);

// The CanvasGroup of the object, added when it has none.
engine::CanvasGroup* ensureGroup(engine::GameObject* object);

}  // namespace bs::ui

// Interface widgets and the camera, as components on scene objects.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/signal.h"

namespace bs::engine {

class Text : public Behaviour<Text> {
public:
    std::string text;
    Color color = Color::white();
    bool bold = false;
    float fontSize = 32;
    enum class Align { Left, Center, Right } align = Align::Center;
};

class Image : public Behaviour<Image> {
public:
    // Name of a picture in the game's assets; empty draws a plain rectangle in `color`.
    std::string sprite;
    // A picture received at run time (PNG or JPEG bytes, a player's picture): drawn instead of
    // the assets' picture, decoded once per `sprite` name.
    std::shared_ptr<const std::string> pictureBytes;
    Color color = Color::white();
    // Share of the picture drawn, 0 to 1 (progress bars fill from the left).
    float fillAmount = 1;
    bool filled = false;
    // Whether the picture catches pointer presses.
    bool raycastTarget = true;
    // A modal picture (the face of a dialog) also catches every press that misses it and
    // whatever is drawn above it, so the interface behind a dialog cannot be used.
    bool modal = false;
};

class Button : public Behaviour<Button> {
public:
    bool interactable = true;
    // Fired by click(). A clone of the button starts with no handlers.
    Signal<> onClick;
    // A handler that ends with `receiver` (the component whose state it touches).
    Connection addListener(const Component* receiver, std::function<void()> listener) {
        return onClick.connect(receiver, std::move(listener));
    }
    // A handler that lives as long as the button: for handlers that touch nothing that may go first.
    Connection addListener(std::function<void()> listener) { return onClick.connectUnbound(std::move(listener)); }
    void removeAllListeners() { onClick.disconnectAll(); }
    // Runs the click handlers; a button that cannot be pressed ignores it.
    bool click();
    bool canBePressed() const;
    std::size_t listenerCount() const { return onClick.size(); }
    // A destroyed button calls nothing more, not even the rest of a click under way.
    void onDestroy() override { onClick.disconnectAll(); }
};

class InputField : public Behaviour<InputField> {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit
    bool interactable = true;
    bool focused = false;
    // Fired with the new text; a clone of the field starts with no handlers.
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;
    // Replaces the text as typing would, honouring the character limit.
    void setTextByTyping(const std::string& value);
    void update() override;
};

// A scrolling list. The object is the viewport: what lies below it is drawn and pressed only
// inside its rectangle. `content` (a child) is the list itself, taller than the viewport when
// it holds more than fits; at offset 0 its top meets the viewport's top, and scrolling moves
// it up. With `stackContent` the active children of the content are stacked from the top in
// their order, `spacing` apart, and the content's height follows them. The window's pointer
// scrolls it with the wheel and by dragging; tests call scrollBy.
class ScrollRect : public Behaviour<ScrollRect> {
public:
    Ref<GameObject> content;
    bool stackContent = true;
    float spacing = 0;
    float padding = 0;       // above the first row and below the last
    float wheelStep = 110;   // reference pixels per notch of the wheel

    // How far the content is scrolled, 0 (top) to maxOffset().
    float offset() const { return offset_; }
    float maxOffset() const;
    // Positive shows what lies further down; the offset stays within its range.
    void scrollBy(float referencePixels);
    void scrollToTop() { scrollTo(0); }
    void scrollTo(float offset);
    // Stacks the rows and places the content now (also done every frame).
    void layout();
    void update() override { layout(); }

private:
    float offset_ = 0;
};

// Opacity and interactivity of an object and everything below it.
class CanvasGroup : public Behaviour<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Marks the root of an interface; its children are laid out in reference pixels.
class Canvas : public Behaviour<Canvas> {
public:
    int sortingOrder = 0;
};

// Fits the interface to the screen by matching its width or height to the reference size.
class CanvasScaler : public Behaviour<CanvasScaler> {
public:
    Vec2 referenceResolution{1920, 1080};
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0;
    float scaleFor(Vec2 screen) const;
};

class Camera : public Behaviour<Camera> {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.05f;
    float farClip = 200;
    Color background = Color::black();
    bool clearToColor = true;
    static Camera* main();  // the first active camera tagged "MainCamera"
    Mat4 view() const;
    Mat4 projection(float aspect) const;
};

// A small animation player: named states with lengths, triggers, bool and integer parameters.
// The scene logic reads the state to know how long to wait; the renderer may play the motion.
class Animator : public Behaviour<Animator> {
public:
    struct State {
        std::string name;
        float length = 1;
    };
    std::vector<State> states;
    std::string currentState;
    double stateStartTime = 0;
    void play(const std::string& state);
    void setTrigger(const std::string& name) { triggers[name] = true; }
    void setBool(const std::string& name, bool value) { bools[name] = value; }
    void setInteger(const std::string& name, int value) { integers[name] = value; }
    float currentStateLength() const;
    std::map<std::string, bool> triggers, bools;
    std::map<std::string, int> integers;
};

// Effective opacity of an object: the product of every CanvasGroup alpha above it.
float groupAlpha(const GameObject* object);
// Whether interface presses reach the object (no CanvasGroup above blocks them).
bool groupInteractable(const GameObject* object);

}  // namespace bs::engine

// Widget behaviour that does not depend on drawing.
#include "engine/widgets.h"

#include <algorithm>

#include "engine/engine.h"

namespace bs::engine {

// Gives the widgets their behaviour from their own fields and the objects around them. Input
// passes a gate, changes state and then fires a signal: click() asks canBePressed(), and update()
// hands typed text to setTextByTyping(). Scrolling ends in layout(), which places the rows and
// keeps the offset in range. The camera and scaler functions compute from current values and store
// nothing.
bool Button::canBePressed() const {
    return interactable && isActiveAndEnabled() && groupInteractable(gameObject());
}

bool Button::click() {
    if (!canBePressed()) return false;
    // A handler may destroy the button's object (closing its dialog) and more; memory stays
    // until every handler has run.
    Engine::Pass pass(Engine::current());
    onClick.emit();
    return true;
}

void InputField::setTextByTyping(const std::string& value) {
    std::string v = value;
    if (characterLimit > 0 && static_cast<int>(v.size()) > characterLimit) v.resize(static_cast<std::size_t>(characterLimit));
    // update() calls this every frame while the field has focus, so without this return
    // onValueChanged would fire on frames with no typing.
    if (v == text) return;
    text = v;
    onValueChanged.emit(text);
}

void InputField::update() {
    if (!focused || !interactable) return;
    const Input& in = Engine::current().input;
    std::string next = text;
    if (in.getKeyDown(Key::Backspace) && !next.empty()) {
        // Drop one UTF-8 character.
        std::size_t cut = next.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80) --cut;
        // For a text ending in the bytes C3 A9, cut starts on A9, a continuation byte, and steps
        // back to C3, so both go.
        next.resize(cut);
    }
    next += in.typedText();
    setTextByTyping(next);
    if (in.getKeyDown(Key::Return)) {
        // Focus is dropped before the signal, so a handler that sets it again keeps it.
        focused = false;
        onEndEdit.emit(text);
    }
}

float ScrollRect::maxOffset() const {
    const GameObject* list = content.get();
    if (!list) return 0;
    return std::max(0.0f, list->size.y - gameObject()->size.y);
}

void ScrollRect::scrollBy(float referencePixels) { scrollTo(offset_ + referencePixels); }

void ScrollRect::scrollTo(float offset) {
    // Rows may have changed since the last frame; the content's height must be current before
    // maxOffset() is read. The second call moves the content to the new offset.
    layout();
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    layout();
}

void ScrollRect::layout() {
    GameObject* list = content.get();
    if (!list) return;
    const Vec2 view = gameObject()->size;
    if (stackContent) {
        float height = padding;
        for (const auto& row : list->children())
            if (row->activeSelf()) height += row->size.y + spacing;
        if (height > padding) height -= spacing;
        height += padding;
        list->size = {view.x, height};
        // Two rows of 100 with padding 8 and spacing 8 give a height of 224. Then top starts at
        // 104 and the rows are centred at 54 and -54, leaving 8 at each end.
        float top = height / 2 - padding;
        for (const auto& row : list->children()) {
            if (!row->activeSelf()) continue;
            row->localPosition.y = top - row->size.y / 2;
            top -= row->size.y + spacing;
        }
    }
    offset_ = std::clamp(offset_, 0.0f, maxOffset());
    // A viewport of 400 over content of 1000 gives -300 at offset 0, so both tops meet at 200; the
    // largest offset, 600, gives 300 and the bottoms meet at -200.
    list->localPosition.y = view.y / 2 - list->size.y / 2 + offset_;
}

float CanvasScaler::scaleFor(Vec2 screen) const {
    const float sw = screen.x / referenceResolution.x;
    const float sh = screen.y / referenceResolution.y;
    // Logarithmic blend between width and height matching, the usual way of fitting.
    const float lw = std::log2(sw), lh = std::log2(sh);
    // A 3840 by 1080 screen against 1920 by 1080 has ratios 2 and 1; a match of 0.5 gives 2 to the
    // power 0.5, about 1.41.
    return std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
}

Camera* Camera::main() {
    GameObject* g = Engine::current().findWithTag("MainCamera");
    return g ? g->get<Camera>() : nullptr;
}

Mat4 Camera::view() const {
    const GameObject* g = gameObject();
    const Vec3 eye = g->worldPosition();
    const Quat q = g->worldRotation();
    return Mat4::lookAt(eye, eye + q.rotate({0, 0, 1}), q.rotate({0, 1, 0}));
}

Mat4 Camera::projection(float aspect) const { return Mat4::perspective(fieldOfView, aspect, nearClip, farClip); }

void Animator::play(const std::string& state) {
    currentState = state;
    stateStartTime = Engine::exists() ? Engine::current().clock.time() : 0;
}

float Animator::currentStateLength() const {
    for (const auto& s : states)
        if (s.name == currentState) return s.length;
    return 0;
}

float groupAlpha(const GameObject* object) {
    float a = 1;
    for (const GameObject* g = object; g; g = g->parent())
        if (const auto* cg = g->get<CanvasGroup>()) a *= cg->alpha;
    return a;
}

bool groupInteractable(const GameObject* object) {
    for (const GameObject* g = object; g; g = g->parent())
        if (const auto* cg = g->get<CanvasGroup>())
            if (!cg->interactable || !cg->blocksRaycasts) return false;
    return true;
}

}  // namespace bs::engine

// WebGL 2 context, page events and drawing for the browser build.
#include "platform/web/web_canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/gl/draw_list.h"
#include "platform/gl/ui_pointer.h"

namespace bs::platform {
namespace {

// Turns browser mouse, touch, wheel and key events into engine input, and draws the engine's
// frames on a WebGL 2 canvas. The browser callbacks only queue a PageEvent in Impl; beginFrame
// replays the queue in arrival order against the current interface layout, then takes text typed
// into the page's own field. endFrame builds a draw list and renders it unless it matches the
// picture already shown. A successful open() has to come first, because it creates the context and
// registers the callbacks. Queued positions stay in CSS pixels until beginFrame converts them with
// the scale of that frame.
struct PageEvent {
    enum class Kind { Press, Release, Move, Wheel, KeyDown, KeyUp, Char } kind;
    PageEvent(Kind k, double atX = 0, double atY = 0) : kind(k), x(atX), y(atY) {}
    double x = 0, y = 0;  // CSS pixels from the canvas's top-left
    engine::Key key{};
    // The typed character for Char; for Wheel, the number of notches written as decimal text,
    // which beginFrame parses back.
    std::string text;
};

// Maps the browser's `code`, which names the physical key whatever the keyboard layout, to an
// engine key. On false, `out` is left untouched, so a caller may read it only after true.
bool mapKey(const char* code, engine::Key& out) {
    using engine::Key;
    const std::string c = code;
    if (c == "Escape" || c == "BrowserBack") out = Key::Escape;
    else if (c == "Space") out = Key::Space;
    else if (c == "KeyQ") out = Key::Q;
    else if (c == "ControlLeft") out = Key::LeftControl;
    else if (c == "Enter" || c == "NumpadEnter") out = Key::Return;
    else if (c == "Backspace") out = Key::Backspace;
    else if (c == "Tab") out = Key::Tab;
    else if (c == "ArrowLeft") out = Key::Left;
    else if (c == "ArrowRight") out = Key::Right;
    else if (c == "ArrowUp") out = Key::Up;
    else if (c == "ArrowDown") out = Key::Down;
    else if (c == "Digit1" || c == "Numpad1") out = Key::Num1;
    else if (c == "Digit2" || c == "Numpad2") out = Key::Num2;
    else if (c == "Digit3" || c == "Numpad3") out = Key::Num3;
    else return false;
    return true;
}

// clang-format off
// The page's own text field (web_shell.js) raises a phone's keyboard while a game field has
// the keyboard; what is typed into it comes back here: text, "\b" for a deletion, "\r" for Enter.
EM_JS(void, bs_web_keyboard_show, (int show), { if (Module.bsKeyboard) Module.bsKeyboard.show(!!show); });
// Returns a malloc'd, zero-terminated UTF-8 copy that the caller must free, or null when nothing
// was typed. The size is counted in UTF-8 bytes plus one for the terminator, since a JavaScript
// length would be too small for text beyond ASCII.
EM_JS(char*, bs_web_keyboard_take, (), {
    var text = Module.bsKeyboard ? Module.bsKeyboard.take() : "";
    if (!text) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});
// Hands back the part of the taken text that this frame could not use. UTF8ToString copies it into
// a JavaScript string, so the pointer need only live for the duration of the call.
EM_JS(void, bs_web_keyboard_keep, (const char* rest), { if (Module.bsKeyboard) Module.bsKeyboard.keep(UTF8ToString(rest)); });
// clang-format on

}  // namespace

// Its address is the user data of every registered browser callback, so it must stay in place from
// open() until the destructor has removed them.
struct WebCanvas::Impl {
    RenderAssets assets;
    RendererSettings rendererSettings;
    std::string selector;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<FrameBuilder> builder;
    GlRenderer renderer;
    DrawList list;
    UiPointer pointer;
    std::vector<UiNode> nodes;
    // Filled by the callbacks between frames and emptied by beginFrame.
    std::vector<PageEvent> events;
    // The finger that acts as the pointer; -1 while no finger is down.
    long touchId = -1;
    // Whether the page's text field has the keyboard (a game field is being edited).
    bool keyboardShown = false;
    // False until the first draw, so that the initial zero fingerprint is not compared with a real
    // one.
    bool rendered = false;
    std::uint64_t shownFingerprint = 0;
    engine::Vec2 shownSize;
    // Each endFrame call that has a context raises exactly one of these two.
    long long framesDrawn = 0, framesSkipped = 0;
    // Time from the start of endFrame to the return of the render call, for the last frame drawn;
    // skipped frames leave it unchanged.
    double lastDrawMs = 0;
    // Canvas pixels per CSS pixel.
    double scale = 1;
    int width = 0, height = 0;

    // Matches the canvas's pixel size to its size on the page. For example, 390 x 844 CSS pixels
    // at a device ratio of 3 gives scale 2 and a canvas of 780 x 1688.
    void resize() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(selector.c_str(), &cssW, &cssH);
        // Phones have three device pixels to a CSS pixel and more; two are as sharp as a player
        // sees at arm's length, and every pixel more costs drawing time.
        scale = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 2.0);
        // At least one pixel each way, so a hidden or collapsed canvas still has a valid size.
        const int w = std::max(1, static_cast<int>(std::lround(cssW * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(cssH * scale)));
        // Setting a canvas's size clears it even when the numbers are the same, which would lose
        // the picture that endFrame relies on when it skips a frame.
        if (w != width || h != height) {
            emscripten_set_canvas_element_size(selector.c_str(), w, h);
            width = w;
            height = h;
        }
    }

    // CSS y runs down from the top while engine y runs up from the bottom, hence the flip. With
    // scale 2 and height 1200, the CSS point (100, 50) becomes (200, 1100).
    engine::Vec2 toPixels(double x, double y) const {
        return {static_cast<float>(x * scale), static_cast<float>(height - y * scale)};
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto* d = static_cast<Impl*>(self);
        // Presses and releases count for the primary button alone. Moves are exempt because their
        // button field does not report a change.
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        const auto kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PageEvent::Kind::Press
                          : type == EMSCRIPTEN_EVENT_MOUSEUP ? PageEvent::Kind::Release
                                                             : PageEvent::Kind::Move;
        d->events.push_back({kind, static_cast<double>(e->targetX), static_cast<double>(e->targetY)});
        return EM_TRUE;
    }

    // Makes one finger act as the mouse. While a finger is held, others that land are ignored, and
    // they do not take over when it lifts: a new touchstart is needed.
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto* d = static_cast<Impl*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that did nothing in this event; without this check they
            // would queue events again.
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (d->touchId != -1) continue;
                d->touchId = t.identifier;
                // A finger has no hover before it lands. The Move lets UiPointer see the new
                // position first, since beginFrame's Press case passes it to press() but not to
                // move().
                d->events.push_back({PageEvent::Kind::Move, static_cast<double>(t.targetX), static_cast<double>(t.targetY)});
                d->events.push_back({PageEvent::Kind::Press, static_cast<double>(t.targetX), static_cast<double>(t.targetY)});
            } else if (t.identifier == d->touchId) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    d->events.push_back({PageEvent::Kind::Move, static_cast<double>(t.targetX), static_cast<double>(t.targetY)});
                } else {
                    // Both touchend and touchcancel arrive here, so a touch the system takes away
                    // also ends the press and frees touchId for the next finger.
                    d->events.push_back({PageEvent::Kind::Release, static_cast<double>(t.targetX), static_cast<double>(t.targetY)});
                    d->touchId = -1;
                }
            }
        }
        // Handled here: the browser makes no mouse events, scrolls or zooms of its own from it.
        return EM_TRUE;
    }

    // Converts the browser's three delta units to notches; page deltas are taken as they are. A
    // deltaY of -100 pixels gives -1, which is negated and queued as +1, meaning up.
    static EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* self) {
        auto* d = static_cast<Impl*>(self);
        // One notch of a mouse wheel is about 100 CSS pixels; up is positive, as on the desktop.
        const double pixels = e->deltaMode == DOM_DELTA_PIXEL ? e->deltaY / 100.0 : e->deltaMode == DOM_DELTA_LINE ? e->deltaY / 3.0 : e->deltaY;
        PageEvent ev{PageEvent::Kind::Wheel, static_cast<double>(e->mouse.targetX), static_cast<double>(e->mouse.targetY)};
        ev.text = std::to_string(-pixels);
        d->events.push_back(std::move(ev));
        return EM_TRUE;
    }

    // Queues key changes and typed text. Returning true stops the browser's own action for the
    // key, such as scrolling on Space; returning false leaves the key to the page.
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
        auto* d = static_cast<Impl*>(self);
        // While a field is edited, the page's text field takes the keys.
        if (d->keyboardShown) return EM_FALSE;
        // Set by mapKey only when it returns true, so every use below depends on `mapped`.
        engine::Key key;
        const bool mapped = mapKey(e->code, key);
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            if (mapped) {
                // A repeat starts as KeyUp because a key already down must be released before it
                // can count as pressed again: held Backspace queues KeyUp, then KeyDown.
                PageEvent ev{e->repeat ? PageEvent::Kind::KeyUp : PageEvent::Kind::KeyDown};
                ev.key = key;
                // Any other mapped key that repeats returns here, before the text step, so a held
                // Space types a single character.
                if (e->repeat) {
                    // Held backspace keeps deleting, one character per repeat.
                    if (key != engine::Key::Backspace) return EM_TRUE;
                    d->events.push_back(ev);
                    ev.kind = PageEvent::Kind::KeyDown;
                }
                d->events.push_back(ev);
            }
            // Printable characters are typed text (the key's text is one character).
            const std::string text = e->key;
            // `key` holds either one character or a name such as "Enter". One byte from 0x20 up is
            // accepted, as is a UTF-8 lead byte with at most four bytes in all: "é" is C3 A9 and
            // passes, while "Tab" starts with an ASCII byte and has three, so it fails. Ctrl and
            // Meta combinations are shortcuts, not text.
            const bool printable = !text.empty() && !e->ctrlKey && !e->metaKey &&
                                   (text.size() == 1 ? static_cast<unsigned char>(text[0]) >= 0x20 : (static_cast<unsigned char>(text[0]) & 0xC0) == 0xC0 && text.size() <= 4);
            if (printable) {
                PageEvent ev{PageEvent::Kind::Char};
                ev.text = text;
                d->events.push_back(std::move(ev));
            }
            // Keys that mean nothing here, such as F5 or Ctrl+C, stay with the browser.
            return mapped || printable ? EM_TRUE : EM_FALSE;
        }
        if (type == EMSCRIPTEN_EVENT_KEYUP && mapped) {
            PageEvent ev{PageEvent::Kind::KeyUp};
            ev.key = key;
            d->events.push_back(ev);
            return EM_TRUE;
        }
        return EM_FALSE;
    }
};

// Only stores the settings; the browser is not touched until open().
WebCanvas::WebCanvas(RenderAssets assets, RendererSettings renderer) : impl_(std::make_unique<Impl>()) {
    impl_->assets = std::move(assets);
    impl_->rendererSettings = renderer;
}

// Removes the callbacks first because they hold a pointer to Impl, then shuts the renderer down
// while its context still exists and is current, and destroys the context last.
WebCanvas::~WebCanvas() {
    Impl& d = *impl_;
    if (!d.context) return;
    const char* target = d.selector.c_str();
    emscripten_set_mousedown_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchstart_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_wheel_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_webgl_make_context_current(d.context);
    d.renderer.shutdown();
    emscripten_webgl_destroy_context(d.context);
}

// Creates the context, sizes the canvas, starts the renderer and registers the callbacks last, so
// an attempt that returns false has registered none. `error` then holds the reason.
bool WebCanvas::open(const std::string& selector, std::string& error) {
    Impl& d = *impl_;
    d.selector = selector;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    // The renderer multisamples its own image and copies it to the canvas.
    attrs.antialias = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    d.context = emscripten_webgl_create_context(selector.c_str(), &attrs);
    if (d.context <= 0) {
        error = "this browser offers no WebGL 2";
        // A failed creation can give a negative value, which the `!d.context` checks elsewhere
        // would take for a live context.
        d.context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(d.context);
    d.resize();
    if (!d.renderer.init(error, d.rendererSettings)) {
        error = "the renderer cannot start: " + error;
        return false;
    }
    d.builder = std::make_unique<FrameBuilder>(d.assets);
    const char* target = selector.c_str();
    emscripten_set_mousedown_callback(target, &d, EM_TRUE, &Impl::onMouse);
    // Let go anywhere on the page ends the press, as a window's capture does.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &d, EM_TRUE, &Impl::onMouse);
    emscripten_set_mousemove_callback(target, &d, EM_TRUE, &Impl::onMouse);
    emscripten_set_touchstart_callback(target, &d, EM_TRUE, &Impl::onTouch);
    emscripten_set_touchmove_callback(target, &d, EM_TRUE, &Impl::onTouch);
    emscripten_set_touchend_callback(target, &d, EM_TRUE, &Impl::onTouch);
    emscripten_set_touchcancel_callback(target, &d, EM_TRUE, &Impl::onTouch);
    emscripten_set_wheel_callback(target, &d, EM_TRUE, &Impl::onWheel);
    // Key events go to the focused element, which a canvas normally is not, so they are caught on
    // the window.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &d, EM_TRUE, &Impl::onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &d, EM_TRUE, &Impl::onKey);
    return true;
}

// Runs before the game's own update work for the frame: it sets the screen size, replays queued
// events, then handles the page's text field and keyboard.
void WebCanvas::beginFrame(engine::Engine& engine) {
    Impl& d = *impl_;
    if (!d.context) return;
    d.resize();
    // Must be set before the interface is collected, so that the layout and the converted pointer
    // positions use the same size.
    engine.screenSize = {static_cast<float>(d.width), static_cast<float>(d.height)};
    collectInterface(engine, engine.screenSize, d.nodes);
    for (const PageEvent& e : d.events) {
        switch (e.kind) {
            case PageEvent::Kind::Press: {
                const engine::Vec2 p = d.toPixels(e.x, e.y);
                engine.input.pointerMove(p);
                engine.input.pointerPress(p);
                // Marks the press as belonging to the interface only when press() reports that it
                // took it.
                if (d.pointer.press(d.nodes, p)) engine.input.markPointerOnInterface();
                break;
            }
            case PageEvent::Kind::Release: {
                const engine::Vec2 p = d.toPixels(e.x, e.y);
                engine.input.pointerRelease(p);
                d.pointer.release(d.nodes, p);
                // A click may have opened or closed panels; later events see the new layout.
                collectInterface(engine, engine.screenSize, d.nodes);
                break;
            }
            case PageEvent::Kind::Move: {
                const engine::Vec2 p = d.toPixels(e.x, e.y);
                engine.input.pointerMove(p);
                d.pointer.move(d.nodes, p);
                break;
            }
            case PageEvent::Kind::Wheel: {
                // Reads back the number that onWheel stored as text.
                const float notches = std::stof(e.text);
                engine.input.pointerMove(d.toPixels(e.x, e.y));
                engine.input.turnWheel(notches);
                if (d.pointer.wheel(d.nodes, engine.input.pointerPosition(), notches)) engine.input.markPointerOnInterface();
                break;
            }
            case PageEvent::Kind::KeyDown: engine.input.pressKey(e.key); break;
            case PageEvent::Kind::KeyUp: engine.input.releaseKey(e.key); break;
            case PageEvent::Kind::Char: engine.input.type(e.text); break;
        }
    }
    d.events.clear();
    // Repeated even without events, because the interface may have changed under a pointer that
    // stands still.
    d.pointer.move(d.nodes, engine.input.pointerPosition());
    // What was typed into the page's text field goes to the field being edited.
    // A frame takes the text typed before a key, or one key (a key is down or not in a frame,
    // and a field deletes before it adds the frame's text): the rest waits for the next frames.
    if (char* typed = bs_web_keyboard_take()) {
        // Copied so that the malloc'd buffer can be freed at once, whichever branch follows.
        const std::string all = typed;
        std::free(typed);
        const auto special = all.find_first_of("\b\r");
        // With no special character `special` is npos and this is the whole text. If nothing more
        // is typed, "ab\b\bc" takes four frames: "ab", Backspace, Backspace, "c".
        const std::string text = all.substr(0, special);
        if (!text.empty()) {
            engine.input.type(text);
            if (special != std::string::npos) bs_web_keyboard_keep(all.substr(special).c_str());
        } else if (special != std::string::npos) {
            const engine::Key key = all[special] == '\b' ? engine::Key::Backspace : engine::Key::Return;
            engine.input.pressKey(key);
            // Released in the same frame, so that a second "\b" in the next frame counts as a new
            // press.
            engine.input.releaseKey(key);
            if (special + 1 < all.size()) bs_web_keyboard_keep(all.substr(special + 1).c_str());
        }
    }
    // Checked after all events, since a press in this frame may have moved the focus. The page is
    // told only when the state changes, and onKey uses the same flag to leave keys to the page's
    // field.
    const bool editing = d.pointer.focused() != nullptr;
    if (editing != d.keyboardShown) {
        d.keyboardShown = editing;
        bs_web_keyboard_show(editing ? 1 : 0);
    }
}

// Builds the list every time, because its fingerprint is what tells whether drawing can be
// skipped; a skipped frame saves the rendering, not the building.
void WebCanvas::endFrame(engine::Engine& engine) {
    Impl& d = *impl_;
    if (!d.context) return;
    const auto began = std::chrono::steady_clock::now();
    emscripten_webgl_make_context_current(d.context);
    const engine::Vec2 size{static_cast<float>(d.width), static_cast<float>(d.height)};
    d.builder->build(engine, size, &d.pointer, d.list);
    // The canvas keeps what was drawn last (the browser shows it again): a frame that would
    // look the same is not drawn.
    const std::uint64_t fingerprint = d.list.fingerprint();
    // The size is compared as well because a resize has cleared the canvas, even if the list's
    // fingerprint stayed the same.
    if (d.rendered && fingerprint == d.shownFingerprint && size.x == d.shownSize.x && size.y == d.shownSize.y) {
        ++d.framesSkipped;
        return;
    }
    d.renderer.render(d.list, *d.builder, d.width, d.height, 0, true);
    d.rendered = true;
    d.shownFingerprint = fingerprint;
    d.shownSize = size;
    ++d.framesDrawn;
    d.lastDrawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

// Finds a button or input field by name that a player could press right now, and returns left,
// top, width and height in CSS pixels from the canvas's top-left. It collects a fresh layout
// instead of using the one from beginFrame. Nothing is returned when no match is usable.
std::optional<std::array<float, 4>> WebCanvas::buttonBox(engine::Engine& engine, std::string_view name) const {
    const Impl& d = *impl_;
    if (!d.context || d.width <= 0) return std::nullopt;
    std::vector<UiNode> nodes;
    const engine::Vec2 size{static_cast<float>(d.width), static_cast<float>(d.height)};
    collectInterface(engine, size, nodes);
    for (const UiNode& n : nodes) {
        if (n.object->name != name || n.alpha <= 0 || !n.interactable) continue;
        const auto* button = n.object->get<engine::Button>();
        const auto* field = n.object->get<engine::InputField>();
        // A node with a button is judged by the button alone; the field counts only when there is
        // none.
        if (button ? !button->canBePressed() : !(field && field->interactable && field->isActiveAndEnabled())) continue;
        const engine::Vec3 centre = n.toScreen.transformPoint({0, 0, 0});
        const UiHit hit = hitTest(nodes, {centre.x, centre.y});
        // Something else lies over the centre, so a press there would miss this control. The
        // search goes on, as another object may have the same name.
        if (button ? hit.button != button : hit.field != field) continue;
        const engine::Vec3 a = n.toScreen.transformPoint({-n.size.x / 2, -n.size.y / 2, 0});
        const engine::Vec3 b = n.toScreen.transformPoint({n.size.x / 2, n.size.y / 2, 0});
        const float s = static_cast<float>(d.scale);
        // A mirrored or turned node can swap its corners, so the edges are sorted before use.
        const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        // Flips y back to run downwards. With height 1200 and scale 2, a box from y 1000 to 1100
        // has top 100 and bottom 200, returned as top 50 and height 50.
        const float top = size.y - std::max(a.y, b.y), bottom = size.y - std::min(a.y, b.y);
        return std::array<float, 4>{left / s, top / s, (right - left) / s, (bottom - top) / s};
    }
    return std::nullopt;
}

long long WebCanvas::framesDrawn() const { return impl_->framesDrawn; }
long long WebCanvas::framesSkipped() const { return impl_->framesSkipped; }
double WebCanvas::lastDrawMilliseconds() const { return impl_->lastDrawMs; }

}  // namespace bs::platform

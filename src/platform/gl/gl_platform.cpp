// GLFW window, events and frame pacing around the renderer.
#include "platform/gl/gl_platform.h"

#include <cstdio>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/run_loop.h"
#include "platform/gl/draw_list.h"
#include "platform/gl/gl_renderer.h"

namespace bs::platform {
namespace {

// Runs the window around the engine and the renderer. GLFW callbacks put input into a queue, and
// pumpEvents replays it in order into the engine's input and the interface's pointer. After the
// engine's frame, render builds a draw list and shows it unless its fingerprint and size match
// what is already on the screen. runWindowed ties these together through a frame host that pumps
// before the frame, and draws, takes screenshots and writes the button map after it. The window,
// renderer and queue live in one Impl, and its renderer needs the window's context, so open must
// succeed before drawing and close frees the renderer before the window.
struct WindowEvent {
    enum class Kind { Key, Char, Button, Cursor, Scroll } kind;
    int code = 0;    // key, codepoint or mouse button
    int action = 0;  // GLFW_PRESS, GLFW_RELEASE, GLFW_REPEAT
    // Window units for Button and Cursor events. A Scroll event leaves x at 0 and carries its
    // vertical wheel offset in y.
    double x = 0, y = 0;
};

// Returns false and leaves `out` unset for keys the engine does not use, so the caller must not
// read it then. Keypad Enter and keypad 1 to 3 give the same engine keys as their main-keyboard
// twins.
bool mapKey(int key, engine::Key& out) {
    using engine::Key;
    switch (key) {
        case GLFW_KEY_ESCAPE: out = Key::Escape; return true;
        case GLFW_KEY_SPACE: out = Key::Space; return true;
        case GLFW_KEY_Q: out = Key::Q; return true;
        case GLFW_KEY_LEFT_CONTROL: out = Key::LeftControl; return true;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: out = Key::Return; return true;
        case GLFW_KEY_BACKSPACE: out = Key::Backspace; return true;
        case GLFW_KEY_TAB: out = Key::Tab; return true;
        case GLFW_KEY_F12: out = Key::F12; return true;
        case GLFW_KEY_LEFT: out = Key::Left; return true;
        case GLFW_KEY_RIGHT: out = Key::Right; return true;
        case GLFW_KEY_UP: out = Key::Up; return true;
        case GLFW_KEY_DOWN: out = Key::Down; return true;
        case GLFW_KEY_1:
        case GLFW_KEY_KP_1: out = Key::Num1; return true;
        case GLFW_KEY_2:
        case GLFW_KEY_KP_2: out = Key::Num2; return true;
        case GLFW_KEY_3:
        case GLFW_KEY_KP_3: out = Key::Num3; return true;
        default: return false;
    }
}

// Encodes one codepoint by its size: the first byte holds the length marker and the top bits, and
// the following bytes hold six bits each under 0x80. Values from 0x110000 up lie beyond Unicode
// and give an empty string.
std::string utf8(unsigned int cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes: U+20AC gives 0xE2, 0x82, 0xAC.
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        // Four bytes: U+1F600 gives 0xF0, 0x9F, 0x98, 0x80.
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// How many platforms hold GLFW at the moment. GLFW is global to the process, so the last holder to
// close terminates it; doing so earlier would destroy the windows of the others.
int glfwUsers = 0;

}  // namespace

// GLFW keeps a raw pointer to this object as the window's user pointer, so its address must stay
// the same while the window exists. Holding it through a unique_ptr in a platform that cannot be
// copied ensures that.
struct GlPlatform::Impl {
    GLFWwindow* window = nullptr;
    std::unique_ptr<FrameBuilder> builder;
    GlRenderer renderer;
    DrawList list;
    UiPointer pointer;
    // The interface as last laid out, in the form hit tests use. The vector is kept between frames
    // and filled again by pumpEvents.
    std::vector<UiNode> nodes;
    // Filled by the callbacks and emptied at the end of pumpEvents.
    std::vector<WindowEvent> events;
    // Set by the first drawn frame; until then there is nothing to compare a new frame with and
    // nothing for a screenshot to read.
    bool rendered = false;
    // Whether this platform is counted in glfwUsers, so that closing twice, or closing after a
    // failed glfwInit, does not lower the count wrongly.
    bool holdsGlfw = false;
    // What the window shows: the fingerprint and size of the last frame drawn, and whether
    // the window system asked for it again (an uncovered window).
    std::uint64_t shownFingerprint = 0;
    engine::Vec2 shownSize;
    bool damaged = true;
    long long framesDrawn = 0, framesSkipped = 0;
};

GlPlatform::GlPlatform() : impl_(std::make_unique<Impl>()) {}

GlPlatform::~GlPlatform() { close(); }

// Succeeds at once if a window is already there, without applying the new settings. The later
// failure paths go through close(), which copes with a half-opened state.
bool GlPlatform::open(const WindowSettings& settings, std::string& error) {
    if (impl_->window) return true;
    glfwSetErrorCallback([](int code, const char* text) {
        engine::DebugLog::write("window: " + std::string(text) + " (" + std::to_string(code) + ")");
    });
    if (!glfwInit()) {
        error = "no window system is available (is DISPLAY set?)";
        return false;
    }
    ++glfwUsers;
    impl_->holdsGlfw = true;
    // Hints outlast the window they were set for, so this also clears the EGL choice that an
    // earlier open may have left.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    // The window needs no depth or stencil of its own: the renderer draws into its own framebuffer
    // and copies just the colour here.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_VISIBLE, settings.visible ? GLFW_TRUE : GLFW_FALSE);
    GLFWmonitor* monitor = settings.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    // GLFW refuses sizes below one, so a width of 0 becomes 1.
    int width = std::max(1, settings.width), height = std::max(1, settings.height);
    // Fullscreen takes the monitor's current mode in place of the requested size, so the display
    // need not switch resolution. Without a primary monitor the result is an ordinary window.
    if (monitor) {
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
            width = mode->width;
            height = mode->height;
        }
    }
    GLFWwindow* window = glfwCreateWindow(width, height, settings.title.c_str(), monitor, nullptr);
    if (!window) {
        // Some drivers give OpenGL ES only through EGL.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        window = glfwCreateWindow(width, height, settings.title.c_str(), monitor, nullptr);
    }
    if (!window) {
        error = "no window with OpenGL ES 3.0 could be made";
        // impl_->window is still null here, so this just gives back the hold on GLFW.
        close();
        return false;
    }
    impl_->window = window;
    // The swap interval and the renderer's start both act on the current context, so this comes
    // before them.
    glfwMakeContextCurrent(window);
    // A buffer swap waits for one screen refresh, which caps the rate of drawn frames at that of
    // the display.
    glfwSwapInterval(1);
    // The callbacks below find their Impl through this pointer, so it is set before they are
    // registered.
    glfwSetWindowUserPointer(window, impl_.get());
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { static_cast<Impl*>(glfwGetWindowUserPointer(w))->damaged = true; });
    // Callbacks have no engine at hand, so they just record the event. One shared queue keeps
    // keys, text and pointer events in the order they came.
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
        static_cast<Impl*>(glfwGetWindowUserPointer(w))->events.push_back({WindowEvent::Kind::Key, key, action});
    });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int cp) {
        static_cast<Impl*>(glfwGetWindowUserPointer(w))->events.push_back({WindowEvent::Kind::Char, static_cast<int>(cp)});
    });
    // GLFW passes no position with a button, so it is looked up here and stored with the event.
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
        double x = 0, y = 0;
        glfwGetCursorPos(w, &x, &y);
        static_cast<Impl*>(glfwGetWindowUserPointer(w))->events.push_back({WindowEvent::Kind::Button, button, action, x, y});
    });
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
        static_cast<Impl*>(glfwGetWindowUserPointer(w))->events.push_back({WindowEvent::Kind::Cursor, 0, 0, x, y});
    });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double dy) {
        static_cast<Impl*>(glfwGetWindowUserPointer(w))->events.push_back({WindowEvent::Kind::Scroll, 0, 0, 0, dy});
    });

    if (!impl_->renderer.init(error, settings.renderer)) {
        // Puts the context in front of the reason that init left in `error`.
        error = "the renderer cannot start: " + error;
        close();
        return false;
    }
    impl_->builder = std::make_unique<FrameBuilder>(settings.assets);
    return true;
}

// Can be called repeatedly and from any stage of open: each part is let go only if it is held. The
// counters and the last fingerprint stay as they are.
void GlPlatform::close() {
    if (impl_->window) {
        // Freeing GL objects needs their own context, and another platform's may be current. The
        // window goes last because it owns that context.
        glfwMakeContextCurrent(impl_->window);
        impl_->renderer.shutdown();
        glfwDestroyWindow(impl_->window);
        impl_->window = nullptr;
    }
    impl_->builder.reset();
    if (impl_->holdsGlfw) {
        impl_->holdsGlfw = false;
        if (--glfwUsers == 0) glfwTerminate();
    }
}

bool GlPlatform::isOpen() const { return impl_->window != nullptr; }

// Size in pixels, which on a high-density display can be larger than the window size. Gives a zero
// vector without a window.
engine::Vec2 GlPlatform::framebufferSize() const {
    if (!impl_->window) return {};
    int w = 0, h = 0;
    glfwGetFramebufferSize(impl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Order matters here: the size is refreshed first, then the interface is laid out for it, and then
// the queued events are tested against that layout.
void GlPlatform::pumpEvents(engine::Engine& engine) {
    Impl& d = *impl_;
    if (!d.window) return;
    glfwPollEvents();
    const engine::Vec2 fb = framebufferSize();
    // A minimised window can report 0 by 0; the engine then keeps its last real size.
    if (fb.x > 0 && fb.y > 0) engine.screenSize = fb;
    int ww = 0, wh = 0;
    glfwGetWindowSize(d.window, &ww, &wh);
    // Cursor positions come in window units from the top; the engine wants pixels from the bottom.
    auto toPixels = [&](double x, double y) {
        // With a 1280x720 window on a 2560x1440 framebuffer both scales are 2, so a cursor at
        // (100, 50) becomes (200, 1440 - 100) = (200, 1340). A zero window size falls back to a
        // scale of 1 and avoids dividing by zero.
        const double sx = ww > 0 ? fb.x / ww : 1, sy = wh > 0 ? fb.y / wh : 1;
        return engine::Vec2{static_cast<float>(x * sx), static_cast<float>(fb.y - y * sy)};
    };
    // Laid out afresh: the scene may have changed since the last frame was drawn.
    collectInterface(engine, engine.screenSize, d.nodes);
    for (const WindowEvent& e : d.events) {
        switch (e.kind) {
            case WindowEvent::Kind::Key: {
                engine::Key key;
                // Breaks before `key` is read, as an unmapped key leaves it unset.
                if (!mapKey(e.code, key)) break;
                if (e.action == GLFW_PRESS) {
                    engine.input.pressKey(key);
                } else if (e.action == GLFW_RELEASE) {
                    engine.input.releaseKey(key);
                } else if (e.action == GLFW_REPEAT && key == engine::Key::Backspace) {
                    // Held backspace keeps deleting, one character per repeat.
                    engine.input.releaseKey(key);
                    engine.input.pressKey(key);
                }
                break;
            }
            case WindowEvent::Kind::Char: engine.input.type(utf8(static_cast<unsigned int>(e.code))); break;
            case WindowEvent::Kind::Button: {
                if (e.code != GLFW_MOUSE_BUTTON_LEFT) break;
                const engine::Vec2 p = toPixels(e.x, e.y);
                if (e.action == GLFW_PRESS) {
                    // The engine hears of the press first; if the interface takes it, it is then
                    // marked, so that game code can tell it from a press on the scene.
                    engine.input.pointerPress(p);
                    if (d.pointer.press(d.nodes, p)) engine.input.markPointerOnInterface();
                } else if (e.action == GLFW_RELEASE) {
                    engine.input.pointerRelease(p);
                    d.pointer.release(d.nodes, p);
                    // A click may have opened or closed panels; later events see the new layout.
                    collectInterface(engine, engine.screenSize, d.nodes);
                }
                break;
            }
            case WindowEvent::Kind::Cursor: engine.input.pointerMove(toPixels(e.x, e.y)); break;
            case WindowEvent::Kind::Scroll: {
                const float notches = static_cast<float>(e.y);
                engine.input.turnWheel(notches);
                // Tested at the engine's pointer position, since a scroll event carries none.
                // Cursor events queued earlier have already moved it.
                if (d.pointer.wheel(d.nodes, engine.input.pointerPosition(), notches))
                    engine.input.markPointerOnInterface();
                break;
            }
        }
    }
    d.events.clear();
    // Once per pump, after the whole queue, so hovering follows the final position and the newest
    // layout even if the mouse stayed still.
    d.pointer.move(d.nodes, engine.input.pointerPosition());
}

// The draw list is built even for a frame that ends up skipped, because the fingerprint is taken
// from it. A skipped frame does not swap buffers either, so the window keeps its picture and there
// is no wait for the display.
void GlPlatform::render(engine::Engine& engine) {
    Impl& d = *impl_;
    if (!d.window) return;
    glfwMakeContextCurrent(d.window);
    const engine::Vec2 fb = framebufferSize();
    if (fb.x <= 0 || fb.y <= 0) return;  // minimised
    d.builder->build(engine, fb, &d.pointer, d.list);
    // A still picture is drawn once: the frame is drawn only when what it shows has changed
    // (input, a task, a tween, a timer's text) or the window system lost it.
    const std::uint64_t fingerprint = d.list.fingerprint();
    // The size is compared on its own, so a resize redraws even when the fingerprints agree.
    if (d.rendered && !d.damaged && fingerprint == d.shownFingerprint && fb.x == d.shownSize.x && fb.y == d.shownSize.y) {
        ++d.framesSkipped;
        return;
    }
    // Target 0 is the window's own framebuffer; with `present` set, the finished image is copied
    // there, ready for the swap below.
    d.renderer.render(d.list, *d.builder, static_cast<int>(fb.x), static_cast<int>(fb.y), 0, true);
    d.rendered = true;
    d.damaged = false;
    d.shownFingerprint = fingerprint;
    d.shownSize = fb;
    ++d.framesDrawn;
    glfwSwapBuffers(d.window);
}

long long GlPlatform::framesDrawn() const { return impl_->framesDrawn; }
long long GlPlatform::framesSkipped() const { return impl_->framesSkipped; }

// Reads the renderer's own image, as the window's back buffer is undefined after a swap. It
// therefore also works after skipped frames, giving the last picture drawn.
bool GlPlatform::screenshot(const std::string& path) {
    Impl& d = *impl_;
    if (!d.window || !d.rendered) return false;
    glfwMakeContextCurrent(d.window);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!d.renderer.readPixels(rgba, w, h)) return false;
    return writePng(path, rgba, w, h);
}

// True without a window as well, so a loop on a closed platform ends.
bool GlPlatform::shouldClose() const { return !impl_->window || glfwWindowShouldClose(impl_->window); }

UiPointer& GlPlatform::pointer() { return impl_->pointer; }

// Valid only between a successful open and close; outside that time there is no builder to refer
// to.
FrameBuilder& GlPlatform::frameBuilder() { return *impl_->builder; }

namespace {

// Where each button that a press would reach is on the screen, for scripts that drive the
// window with real input events: {"name": [left, top, width, height], ...} in window pixels, origin top-left.
void writeButtonMap(engine::Engine& engine, GlPlatform& platform, const std::string& path, const RunOptions& options) {
    std::vector<UiNode> nodes;
    const engine::Vec2 fb = platform.framebufferSize();
    collectInterface(engine, fb, nodes);
    std::string json = "{";
    // Drops quotes, backslashes and control characters, which would break the JSON string. The
    // unsigned cast lets UTF-8 bytes from 0x80 up through where char is signed.
    auto cleanName = [](const std::string& raw) {
        std::string name;
        for (char c : raw)
            if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) name += c;
        return name;
    };
    // Transforms two opposite corners and sorts them, then flips y to a top-left origin. On a
    // 720-pixel-high screen, an unscaled 200x50 node centred at (640, 360) spans y 335 to 385 and
    // gives [540, 335, 200, 50].
    auto rectangle = [&fb](const UiNode& n) {
        const engine::Vec3 a = n.toScreen.transformPoint({-n.size.x / 2, -n.size.y / 2, 0});
        const engine::Vec3 b = n.toScreen.transformPoint({n.size.x / 2, n.size.y / 2, 0});
        const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const float top = fb.y - std::max(a.y, b.y), bottom = fb.y - std::min(a.y, b.y);
        return "[" + std::to_string(static_cast<int>(left)) + ", " + std::to_string(static_cast<int>(top)) + ", " +
               std::to_string(static_cast<int>(right - left)) + ", " + std::to_string(static_cast<int>(bottom - top)) + "]";
    };
    for (const UiNode& n : nodes) {
        if (n.alpha <= 0) continue;
        if (std::find(options.boxNames.begin(), options.boxNames.end(), n.object->name) == options.boxNames.end()) continue;
        // More than the opening brace means an entry came before, so a comma is due. The three
        // loops share this test.
        if (json.size() > 1) json += ",";
        json += "\n\"box:" + cleanName(n.object->name) + "\": " + rectangle(n);
    }
    for (const UiNode& n : nodes) {
        const auto* button = n.object->get<engine::Button>();
        if (!button || !button->canBePressed() || !n.interactable || n.alpha <= 0) continue;
        // Only what a press at its centre would reach: a button under a splash or a dialog is
        // on the screen but not to be pressed yet.
        const engine::Vec3 centre = n.toScreen.transformPoint({0, 0, 0});
        if (hitTest(nodes, {centre.x, centre.y}).button != button) continue;
        if (json.size() > 1) json += ",";
        json += "\n\"" + cleanName(n.object->name) + "\": " + rectangle(n);
    }
    if (options.moreSpots)
        for (const auto& [spot, at] : options.moreSpots()) {
            if (hitTest(nodes, at).node) continue;  // the interface would take the press
            if (json.size() > 1) json += ",";
            // A 2x2 square around the spot with y flipped: (100, 200) on a 720-pixel-high screen
            // gives [99, 519, 2, 2].
            json += "\n\"" + spot + "\": [" + std::to_string(static_cast<int>(at.x) - 1) + ", " +
                    std::to_string(static_cast<int>(fb.y - at.y) - 1) + ", 2, 2]";
        }
    json += "\n}\n";
    // Written beside the real file and then renamed over it, so that on POSIX systems a reader
    // sees the old map or the new one and not half of one. If the temporary file cannot be opened,
    // the old map stays.
    const std::string temp = path + ".tmp";
    if (std::FILE* f = std::fopen(temp.c_str(), "w")) {
        std::fwrite(json.data(), 1, json.size(), f);
        std::fclose(f);
        std::rename(temp.c_str(), path.c_str());
    }
}

}  // namespace

namespace {
// The window's side of each frame: its events before, drawing, screenshots and the button map after.
class WindowHost : public engine::FrameHost {
public:
    // Keeps references, so the platform and the options must outlive the host.
    WindowHost(GlPlatform& platform, const RunOptions& options) : platform_(platform), options_(options) {}
    void beginFrame(engine::Engine& engine) override {
        platform_.pumpEvents(engine);
        // The key is sampled before the engine's frame, but the picture is taken in endFrame,
        // after that frame has been drawn.
        shotRequested_ = !options_.shotDir.empty() && engine.input.getKeyDown(engine::Key::F12);
    }
    void endFrame(engine::Engine& engine) override {
        platform_.render(engine);
        if (shotRequested_) {
            // Numbered from 1 in each run, so a later run into the same folder reuses the names.
            const std::string path = options_.shotDir + "/shot-" + std::to_string(++shots_) + ".png";
            if (!platform_.screenshot(path)) engine::DebugLog::write("window: the screenshot " + path + " could not be written");
        }
        if (!options_.buttonMapFile.empty() && ++mapCountdown_ >= 10) {
            mapCountdown_ = 0;
            writeButtonMap(engine, platform_, options_.buttonMapFile, options_);
        }
    }
    bool keepRunning() const override { return !platform_.shouldClose(); }

private:
    GlPlatform& platform_;
    const RunOptions& options_;
    bool shotRequested_ = false;
    int shots_ = 0;
    // Starts at the limit, so the first frame writes a map; after that, one is written every tenth
    // frame.
    int mapCountdown_ = 10;
};
}  // namespace

// Blocks until the loop ends. The options are read throughout, including by the host.
int runWindowed(engine::Engine& engine, GlPlatform& platform, const RunOptions& options) {
    using Clock = std::chrono::steady_clock;
    engine.setSimulated(false);
    const auto started = Clock::now();
    WindowHost host(platform, options);
    engine::RunLoop loop(engine, host);
    loop.run([&] {
        // The condition for going on: with quitAfter at 2 it turns false once two seconds have
        // passed, and at 0 or less it stays true. The steady clock ignores changes to the system
        // time.
        return options.quitAfter <= 0 || std::chrono::duration<double>(Clock::now() - started).count() < options.quitAfter;
    });
    engine::DebugLog::write("window: " + std::to_string(platform.framesDrawn()) + " frames drawn, " +
                            std::to_string(platform.framesSkipped()) + " unchanged ones left out");
    // A close request just sets a flag, so the window and its last image are normally still there
    // to read.
    if (!options.screenshot.empty() && !platform.screenshot(options.screenshot)) {
        engine::DebugLog::write("window: the screenshot " + options.screenshot + " could not be written");
        return 1;
    }
    return 0;
}

}  // namespace bs::platform

// The desktop client's window: GLFW with an OpenGL ES 3.0 context, the renderer, keyboard
// and pointer input into the engine, screenshots and the paced frame loop.
//
//   GlPlatform platform;
//   if (!platform.open({1280, 720, false, "Brightstake"}, error)) ...
//   runWindowed(engine, platform, {.screenshot = "/tmp/x.png", .quitAfter = 2});
//
// Pointer presses reach the engine's input (screen pixels, origin at the bottom-left) and the
// interface: the topmost button under the pointer clicks when the pointer is let go over it,
// and a press on an input field gives it the typed text.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/gl/frame_builder.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/ui_pointer.h"

namespace bs::platform {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Brightstake";
    // Where felts and pictures are read from, and the typefaces.
    RenderAssets assets{defaultAssetsDir()};
    // A hidden window still draws and takes screenshots (for checks without a desktop).
    bool visible = true;
    // Multisampling and shadows; a software renderer runs faster with less of both.
    RendererSettings renderer;
};

struct RunOptions {
    std::string screenshot;  // written from the last frame when the loop ends; empty: none
    double quitAfter = 0;    // seconds of real time; 0 runs until the window closes or the game quits
    // F12 writes shot-1.png, shot-2.png ... of the frame into this folder; empty: F12 does nothing.
    std::string shotDir;
    // Four times a second, the screen rectangles of the buttons that a press at their centre
    // would reach go to this file (JSON, window pixels from the top-left); empty: none. For
    // scripted checks: a button under a splash or behind a dialog is left out.
    std::string buttonMapFile;
    // More named spots for that file (things that are not buttons, such as the betting spots on
    // the felt): name -> centre in screen pixels, origin bottom-left.
    std::function<std::vector<std::pair<std::string, engine::Vec2>>()> moreSpots;
    // Pieces of the interface that are not buttons but must not be covered (seat panels ...):
    // every shown object of one of these names goes to the file too, whole, as "box:NAME", so
    // a script can tell when a button or another such piece lies over it.
    std::vector<std::string> boxNames;
};

class GlPlatform {
public:
    GlPlatform();
    ~GlPlatform();
    GlPlatform(const GlPlatform&) = delete;
    GlPlatform& operator=(const GlPlatform&) = delete;

    // Opens the window and the renderer; false with the reason (no display, no GLES 3).
    bool open(const WindowSettings& settings, std::string& error);
    void close();
    bool isOpen() const;

    // Takes the window's events into the engine: the screen size, keys, typed text and the
    // pointer, including the interface's clicks. Call once before each engine frame.
    void pumpEvents(engine::Engine& engine);
    // Draws the engine's scene and shows it; a frame that would look exactly like the one on
    // the screen is not drawn again.
    void render(engine::Engine& engine);
    // Frames drawn and frames left out as unchanged, since the window opened.
    long long framesDrawn() const;
    long long framesSkipped() const;
    // Writes the last frame drawn as a PNG; false if none was drawn or the file failed.
    bool screenshot(const std::string& path);
    bool shouldClose() const;

    engine::Vec2 framebufferSize() const;
    UiPointer& pointer();
    FrameBuilder& frameBuilder();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs frames at the engine's target frame rate with the real time between them, until the
// window closes, the game quits or `quitAfter` has passed. Returns 0, or 1 when the
// screenshot could not be written.
int runWindowed(engine::Engine& engine, GlPlatform& platform, const RunOptions& options);

}  // namespace bs::platform

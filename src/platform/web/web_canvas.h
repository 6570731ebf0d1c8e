// The browser's side of each frame: the page's canvas with a WebGL 2 context and the game's
// renderer, the pointer, touch and key events of the page as the engine's input, and a canvas
// sized to the element's CSS box times the device's pixel ratio.
//
//   WebCanvas canvas(assets);
//   if (!canvas.open("#canvas", error)) ...
//   engine::RunLoop loop(engine, canvas);     // the browser calls loop.frameNow() per refresh
//
// A tap is a click: the first finger down presses, moves and lets go like the mouse; further
// fingers are ignored until every finger is up.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/run_loop.h"
#include "platform/gl/frame_builder.h"
#include "platform/gl/gl_renderer.h"

namespace bs::platform {

class WebCanvas : public engine::FrameHost {
public:
    explicit WebCanvas(RenderAssets assets, RendererSettings renderer = {});
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Makes the WebGL 2 context on the canvas that `selector` names and starts the renderer.
    bool open(const std::string& selector, std::string& error);

    void beginFrame(engine::Engine& engine) override;
    void endFrame(engine::Engine& engine) override;

    // Where the button (or text field) of that name is, in CSS pixels from the page's top-left
    // (left, top, width, height), when a tap at its centre would reach it: shown, enabled and not
    // under a loading screen or a dialog. For scripted checks and the page's own readiness.
    std::optional<std::array<float, 4>> buttonBox(engine::Engine& engine, std::string_view name) const;

    long long framesDrawn() const;
    long long framesSkipped() const;
    // Milliseconds the last drawn frame took to build and draw (not counting the browser's
    // compositing).
    double lastDrawMilliseconds() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace bs::platform

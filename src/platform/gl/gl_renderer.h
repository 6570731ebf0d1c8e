// Draws a frame's draw list with OpenGL ES 3.0: shadows, the lit 3D pass, text and
// pictures in the world, then the interface, into the renderer's own image (resolved first
// when it is multisampled), which is then copied into the target framebuffer.
//
// Only OpenGL ES 3.0 calls are made here (no window, no desktop GL), so the same code can
// run under WebGL 2. A current context is needed for every call, init() included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/draw_list.h"
#include "platform/gl/frame_builder.h"

namespace bs::platform {

// A negative value leaves the choice to the renderer: 4 samples and a 2048 shadow map on a
// graphics card, 1 sample and a 1024 map on a software rasteriser, whose frame buffers live in
// the process's own memory and whose time goes into every sample.
struct RendererSettings {
    int samples = -1;         // multisampling of the frame (1: none); held to what the driver offers
    int shadowMapSize = -1;   // 0: no shadows
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the programs and makes the fixed objects; false with the reason on failure.
    bool init(std::string& error, const RendererSettings& settings = {});
    // Frees every GL object; call while the context is still current.
    void shutdown();

    // Draws the list at `width` x `height` pixels. With `present` the frame is copied into
    // framebuffer `target` (0: the window); without, it stays in the renderer's own image
    // (for drawing without a window). New meshes, glyphs and pictures of `assets` are
    // uploaded first.
    void render(const DrawList& list, FrameBuilder& assets, int width, int height, unsigned target, bool present);

    // The last frame, RGBA, top row first; false before the first frame.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    int samples() const { return samples_; }

    // What the last frame asked of the driver.
    struct Stats {
        int drawCalls = 0;
        long long vertices = 0;  // vertices run through the vertex shaders, shadows included
    };
    const Stats& stats() const { return stats_; }

private:
    struct Impl;
    Impl* impl_;
    int samples_ = 0;
    Stats stats_;
};

// Writes RGBA pixels (top row first) as a PNG file; false when it cannot be written.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace bs::platform

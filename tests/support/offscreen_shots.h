// The window's renderer without a display, for tests that draw a scene and keep its frames as
// PNG files: a fixture mixes it in, opens it in SetUp and closes it in TearDown.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/gl/frame_builder.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/offscreen_context.h"

namespace bs::testsupport {

struct OffscreenShots {
    platform::OffscreenContext context;
    platform::GlRenderer renderer;
    std::unique_ptr<platform::FrameBuilder> builder;
    // False when this machine gives no offscreen context: the frames are then not drawn.
    bool drawing = false;

    void openDrawing(const std::filesystem::path& assets) {
        std::string error;
        drawing = context.open(error) && renderer.init(error);
        builder = std::make_unique<platform::FrameBuilder>(platform::RenderAssets{assets});
    }
    void closeDrawing() {
        if (drawing) renderer.shutdown();
        context.close();
    }

    // Draws `engine`'s screen at 1280x720 and at 1920x1080 into `folder` (under the working
    // directory) as NAME-WIDTH.png.
    void shootAt(engine::Engine& engine, const std::string& folder, const std::string& name) {
        if (!drawing) return;
        const auto dir = std::filesystem::current_path() / folder;
        std::filesystem::create_directories(dir);
        for (const engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{1920, 1080}}) {
            platform::DrawList list;
            engine.screenSize = size;
            builder->build(engine, size, nullptr, list);
            const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
            renderer.render(list, *builder, w, h, 0, false);
            std::vector<std::uint8_t> pixels;
            int pw = 0, ph = 0;
            ASSERT_TRUE(renderer.readPixels(pixels, pw, ph));
            ASSERT_TRUE(platform::writePng((dir / (name + "-" + std::to_string(w) + ".png")).string(), pixels, pw, ph));
        }
    }
};

}  // namespace bs::testsupport

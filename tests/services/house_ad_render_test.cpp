// A house ad as the window draws it: real frames from OpenGL ES without a display, the ad's
// screen over whatever interface was there, its text and its progress bar.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/runner.h"
#include "engine/settings.h"
#include "engine/widgets.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/offscreen_context.h"
#include "presentation/ui_kit.h"
#include "services/house_ads.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n";
}

namespace bs {
namespace {

constexpr int kWidth = 480, kHeight = 270;

struct Rgb {
    int r, g, b;
};

TEST(HouseAdRender, TheAdCoversTheScreenWithItsTextAndItsBarFillsAsItPlays) {
    engine::Settings::set("ads.video_seconds", "10");
    engine::Engine engine;
    engine::Runner runner(engine);
    platform::OffscreenContext context;
    platform::GlRenderer renderer;
    std::string error;
    ASSERT_TRUE(context.open(error)) << error;
    ASSERT_TRUE(renderer.init(error)) << error;
    const char* source = std::getenv("BRIGHTSTAKE_SOURCE_DIR");
    platform::FrameBuilder builder(
        platform::RenderAssets{std::filesystem::path(source ? source : BS_SOURCE_DIR) / "assets"});
    platform::DrawList list;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    auto draw = [&] {
        builder.build(engine, {kWidth, kHeight}, nullptr, list);
        renderer.render(list, builder, kWidth, kHeight, 0, false);
        ASSERT_TRUE(renderer.readPixels(pixels, width, height));
    };
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    };

    // A bright red interface underneath.
    engine::GameObject* canvas = ui::makeCanvas();
    ui::makeScreen(canvas, "Under", {1, 0, 0, 1});
    runner.step(1);
    draw();
    EXPECT_EQ(at(10, kHeight / 2).r, 255);

    HouseAds ads;
    ads.loadRewarded("unit");
    runner.step(1);
    ads.showRewarded();
    runner.step(1);
    draw();
    // The ad's dark screen hides the red everywhere, its ribbon and title at the top.
    for (const auto& [x, y] : {std::pair{10, kHeight / 2}, std::pair{kWidth - 10, kHeight - 10}, std::pair{kWidth / 2, 30}}) {
        const Rgb p = at(x, y);
        EXPECT_LT(p.r, 200) << x << "," << y;
        EXPECT_LT(p.g + p.b, 200) << x << "," << y;
    }
    int bright = 0;  // the title's white letters on the ribbon
    for (int y = 40; y < 75; ++y)
        for (int x = kWidth / 4; x < 3 * kWidth / 4; ++x)
            if (at(x, y).g > 200) ++bright;
    EXPECT_GT(bright, 100);

    // Half way through, the bar (below the middle) is filled on its left half only.
    auto barGreen = [&](int x) { return at(x, kHeight / 2 + 40).g; };
    const int left = kWidth / 2 - 120, right = kWidth / 2 + 120;
    const int greenBefore = barGreen(left);
    runner.advance(5);
    draw();
    EXPECT_GT(barGreen(left), greenBefore + 60);
    EXPECT_LT(barGreen(right), barGreen(left) - 60);

    renderer.shutdown();
    context.close();
    engine::Settings::clear();
}

}  // namespace
}  // namespace bs

// Real frames from OpenGL ES 3.0 without a display: the felt under the camera, the
// interface on top, the picture written out as PNG.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/widgets.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/offscreen_context.h"
#include "render_fixtures.h"
#include "table/table_shapes.h"

// Mesa's drivers keep allocations for the life of the process; they are not the game's leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n";
}

namespace bs::platform {
namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;

struct Rgb {
    int r, g, b;
};

class GlRenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 180;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(context.open(error)) << error;
        ASSERT_TRUE(renderer.init(error)) << error;
        builder = std::make_unique<FrameBuilder>(testing::sourceAssets());
    }
    void TearDown() override {
        renderer.shutdown();
        context.close();
    }

    // A camera straight above the felt's centre, looking down, with the player's side at
    // the bottom of the picture.
    void lookDown() {
        GameObject* cam = GameObject::create("Main Camera");
        cam->tag = "MainCamera";
        cam->localPosition = {0, 4, 0};
        cam->localEulerAngles = {90, 180, 0};
        cam->add<engine::Camera>()->background = {0, 0, 1, 1};
    }

    void draw() {
        builder->build(engine, {kWidth, kHeight}, nullptr, list);
        renderer.render(list, *builder, kWidth, kHeight, 0, false);
        ASSERT_TRUE(renderer.readPixels(pixels, width, height));
    }

    // (x, y) from the top-left corner, as in the picture.
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    engine::Engine engine;
    OffscreenContext context;
    GlRenderer renderer;
    std::unique_ptr<FrameBuilder> builder;
    DrawList list;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(GlRenderTest, TheFeltIsGreenWithLightLinesAndTheRoomBehindIt) {
    lookDown();
    GameObject* felt = GameObject::create("Felt");
    felt->add<MeshRenderer>(MeshRenderer::Shape::Mesh)->mesh = table::feltMesh("table/felt");
    draw();
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    // The middle of the felt: cloth green.
    const Rgb middle = at(kWidth / 2 + 20, kHeight / 2 - 6);
    EXPECT_GT(middle.g, middle.r + 30);
    EXPECT_GT(middle.g, middle.b + 20);
    // Somewhere on the felt, printed lines and labels are far lighter than the cloth.
    int light = 0, room = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = at(x, y);
            if (p.r > 170 && p.g > 170 && p.b > 150) ++light;
            if (p.b > 200 && p.r < 40 && p.g < 40) ++room;  // the camera's blue background
        }
    EXPECT_GT(light, 200);
    // A 6 x 3 felt seen from 4 units away at 60 degrees leaves room above and below.
    EXPECT_GT(room, 1000);
}

TEST_F(GlRenderTest, AChipShowsItsEdgeInsertsAndInnerRingInItsAccentColour) {
    lookDown();
    GameObject* chip = GameObject::create("Chip");
    chip->localScale = {2.4f, 0.2f, 2.4f};
    auto* mesh = chip->add<MeshRenderer>(MeshRenderer::Shape::Mesh, Color{0.8f, 0.1f, 0.1f, 1});
    mesh->mesh = table::chipMesh();
    mesh->accentColor = Color::white();
    draw();
    // The chip's radius in pixels: where the background starts along the middle row.
    const int cx = kWidth / 2, cy = kHeight / 2;
    auto background = [&](int x, int y) {
        const Rgb p = at(x, y);
        return p.b > 200 && p.r < 40 && p.g < 40;
    };
    int radius = 0;
    while (cx + radius < kWidth && !background(cx + radius, cy)) ++radius;
    ASSERT_GT(radius, 30);
    // Round the face: a third of the outer band is insert, the thin ring inside is white all
    // round, and the body between is red.
    auto share = [&](float from, float to) {
        int white = 0, all = 0;
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                const float d = std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy)) / static_cast<float>(radius);
                if (d < from || d > to) continue;
                const Rgb p = at(x, y);
                ++all;
                if (p.r > 150 && p.g > 150 && p.b > 150) ++white;
            }
        return all ? static_cast<float>(white) / static_cast<float>(all) : 0.0f;
    };
    EXPECT_NEAR(share(0.85f, 0.93f), 1.0f / 3, 0.1f);
    EXPECT_GT(share(0.595f, 0.615f), 0.6f);
    EXPECT_LT(share(0.1f, 0.5f), 0.02f);
}

TEST_F(GlRenderTest, ADieShowsWhiteWithDarkPipsAndThrowsAShadow) {
    lookDown();
    GameObject* felt = GameObject::create("Felt");
    felt->add<MeshRenderer>(MeshRenderer::Shape::Box, Color{0.1f, 0.5f, 0.2f, 1});
    felt->localScale = {6, 0.01f, 3};
    felt->localPosition = {0, -0.005f, 0};
    GameObject* die = GameObject::create("Die");
    die->localScale = {1, 1, 1};
    die->localPosition = {0, 0.5f, 0};
    auto* dieMesh = die->add<MeshRenderer>(MeshRenderer::Shape::Mesh, Color::white());  // face 2 up: two pips
    dieMesh->mesh = table::dieMesh();
    dieMesh->accentColor = Color::black();
    draw();
    int white = 0, dark = 0;
    for (int y = kHeight / 2 - 20; y < kHeight / 2 + 20; ++y)
        for (int x = kWidth / 2 - 20; x < kWidth / 2 + 20; ++x) {
            const Rgb p = at(x, y);
            if (p.r > 190 && p.g > 190 && p.b > 190) ++white;
            if (p.r < 60 && p.g < 60 && p.b < 60) ++dark;
        }
    EXPECT_GT(white, 900);
    EXPECT_GT(dark, 40);
    // The light comes from the left and the player's side, so the shadow falls to the
    // right and away: darker felt there than on the opposite side.
    const Rgb shaded = at(kWidth / 2 + 27, kHeight / 2 - 21);
    const Rgb open = at(kWidth / 2 - 27, kHeight / 2 + 21);
    EXPECT_LT(shaded.g + 20, open.g);
}

TEST_F(GlRenderTest, TheInterfaceDrawsOverTheWorldAndTheFrameGoesToPng) {
    lookDown();
    GameObject* canvas = GameObject::create("Canvas");
    canvas->add<engine::Canvas>();
    auto* scaler = canvas->add<engine::CanvasScaler>();
    scaler->referenceResolution = {kWidth, kHeight};
    GameObject* red = GameObject::create("red", canvas);
    red->localPosition = {-110, 50, 0};
    red->size = {60, 40};
    red->add<engine::Image>()->color = {1, 0, 0, 1};
    GameObject* label = GameObject::create("label", canvas);
    label->localPosition = {60, -40, 0};
    label->size = {160, 60};
    label->add<engine::Image>()->color = Color::white();
    auto* text = label->add<engine::Text>();
    text->text = "ROLL";
    text->fontSize = 40;
    text->bold = true;
    text->color = Color::black();
    draw();
    const Rgb r = at(kWidth / 2 - 110, kHeight / 2 - 50);
    EXPECT_EQ(r.r, 255);
    EXPECT_EQ(r.g, 0);
    EXPECT_EQ(r.b, 0);
    int ink = 0;
    for (int y = kHeight / 2 + 20; y < kHeight / 2 + 60; ++y)
        for (int x = kWidth / 2; x < kWidth / 2 + 120; ++x)
            if (at(x, y).r < 80) ++ink;
    EXPECT_GT(ink, 150);  // the letters, in black on the white box

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bs_gl_render_test.png";
    ASSERT_TRUE(writePng(file.string(), pixels, width, height));
    int w = 0, h = 0, channels = 0;
    stbi_uc* back = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(back[0], pixels[0]);
    stbi_image_free(back);
    std::filesystem::remove(file);
    EXPECT_FALSE(writePng((std::filesystem::temp_directory_path() / "no-such-dir" / "x.png").string(), pixels, width, height));
}

TEST_F(GlRenderTest, PicturesComeFromTheSpritesFolderAndMissingOnesArePlain) {
    const std::filesystem::path assets = std::filesystem::temp_directory_path() / ("bs_gl_sprites_" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets / "sprites");
    const std::uint8_t blue[2 * 2 * 4] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(stbi_write_png((assets / "sprites" / "tile.png").string().c_str(), 2, 2, 4, blue, 8));
    std::filesystem::create_directories(assets / "sprites" / "set");
    ASSERT_TRUE(stbi_write_png((assets / "sprites" / "set" / "tile.png").string().c_str(), 2, 2, 4, blue, 8));
    RenderAssets a = testing::sourceAssets();
    a.assetsDir = assets;
    builder = std::make_unique<FrameBuilder>(a);
    GameObject* canvas = GameObject::create("Canvas");
    canvas->add<engine::Canvas>();
    auto place = [&](const char* name, const char* sprite, float x) {
        GameObject* g = GameObject::create(name, canvas);
        g->localPosition = {x, 0, 0};
        g->size = {60, 60};
        auto* image = g->add<engine::Image>();
        image->sprite = sprite;
        image->color = Color::white();
    };
    place("tile", "tile", -65);
    place("missing", "no-such-picture", 0);
    place("climbing", "../sprites/tile", 65);  // names may hold folders, never climb out
    place("nested", "set/tile", -130);
    place("climbingDeeper", "set/../tile", 130);
    draw();
    std::filesystem::remove_all(assets);
    for (int x : {kWidth / 2 - 65, kWidth / 2 - 130}) {
        const Rgb tile = at(x, kHeight / 2);
        EXPECT_EQ(tile.b, 255) << x;
        EXPECT_LT(tile.r, 10) << x;
    }
    for (int x : {kWidth / 2, kWidth / 2 + 65, kWidth / 2 + 130}) {
        const Rgb plain = at(x, kHeight / 2);
        EXPECT_EQ(plain.r + plain.g + plain.b, 3 * 255) << x;
    }
}

TEST_F(GlRenderTest, FramesWithAndWithoutMultisamplingShowTheSameScene) {
    lookDown();
    GameObject* felt = GameObject::create("Felt");
    felt->add<MeshRenderer>(MeshRenderer::Shape::Mesh)->mesh = table::feltMesh("table/felt");
    std::vector<std::vector<std::uint8_t>> frames;
    for (const int samples : {1, 4}) {
        renderer.shutdown();
        std::string error;
        ASSERT_TRUE(renderer.init(error, {samples, 512})) << error;
        builder = std::make_unique<FrameBuilder>(testing::sourceAssets());
        draw();
        frames.push_back(pixels);
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    // Only the edges are smoothed: nearly every pixel is the same, and the cloth is green.
    std::size_t differ = 0;
    for (std::size_t i = 0; i < frames[0].size(); i += 4)
        if (std::abs(frames[0][i + 1] - frames[1][i + 1]) > 40) ++differ;
    EXPECT_LT(differ, frames[0].size() / 4 / 20);
    const Rgb middle = at(kWidth / 2 + 20, kHeight / 2 - 6);
    EXPECT_GT(middle.g, middle.r + 30);
}

TEST_F(GlRenderTest, WithoutACameraTheScreenIsBlackBehindTheInterface) {
    GameObject* box = GameObject::create("box");
    box->add<MeshRenderer>(MeshRenderer::Shape::Box);
    draw();
    const Rgb p = at(kWidth / 2, kHeight / 2);
    EXPECT_EQ(p.r + p.g + p.b, 0);
}

}  // namespace
}  // namespace bs::platform

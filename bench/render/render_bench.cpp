// CPU time of one 1920 x 1080 frame of a busy table: building the draw list from the scene,
// and handing it to OpenGL ES. The rasteriser's own work (glFinish) is left out of the time.
#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>

#include <memory>

#include "demo_scene.h"
#include "engine/engine.h"
#include "platform/gl/frame_builder.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/offscreen_context.h"

namespace {

using namespace bs;

constexpr engine::Vec2 kScreen{1920, 1080};

// The demo table with 60 more stacks: about 400 chips, the felt with its labels, two dice,
// text in the world and the player's panels.
struct TableFrame {
    engine::Engine engine;
    renderdemo::DemoScene scene;
    platform::FrameBuilder builder{platform::RenderAssets{platform::defaultAssetsDir()}};
    platform::DrawList list;

    TableFrame() {
        renderdemo::DemoOptions options;
        options.extraStacks = 60;
        renderdemo::buildDemoScene(scene, options);
        engine.frame(1.0 / 40);
        builder.build(engine, kScreen, nullptr, list);
    }

    void count(benchmark::State& state) const {
        std::size_t instances = 0;
        for (const auto& b : list.opaque) instances += b.instances.size();
        state.counters["instances"] = static_cast<double>(instances);
        state.counters["worldQuads"] = static_cast<double>(list.worldQuads.size() / 4);
        state.counters["uiQuads"] = static_cast<double>(list.uiQuads.size() / 4);
    }
};

void BM_BuildDrawList(benchmark::State& state) {
    TableFrame frame;
    for (auto _ : state) {
        frame.builder.build(frame.engine, kScreen, nullptr, frame.list);
        benchmark::DoNotOptimize(frame.list.uiQuads.data());
    }
    frame.count(state);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// What the window pays each frame to learn that nothing changed: the draw list's fingerprint.
void BM_DrawListFingerprint(benchmark::State& state) {
    TableFrame frame;
    for (auto _ : state) benchmark::DoNotOptimize(frame.list.fingerprint());
    frame.count(state);
}
BENCHMARK(BM_DrawListFingerprint)->Unit(benchmark::kMicrosecond);

// Submission alone, and the whole CPU side of a frame (build and submission). Arguments:
// frame width (height 9/16 of it), samples, shadow map size. A software rasteriser (Mesa's
// llvmpipe) does part of its drawing on the calling thread whenever a pass needs the last
// one's pixels, so the tiny frame without shadows is the one that shows the cost of the
// calls themselves; the full-size runs show what such a machine spends in all.
void submit(benchmark::State& state, bool withBuild) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 9 / 16;
    platform::RendererSettings settings;
    settings.samples = static_cast<int>(state.range(1));
    settings.shadowMapSize = static_cast<int>(state.range(2));
    platform::OffscreenContext context;
    std::string error;
    if (!context.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = std::make_unique<platform::GlRenderer>();
    if (!renderer->init(error, settings)) {
        state.SkipWithError(error.c_str());
        return;
    }
    TableFrame frame;
    renderer->render(frame.list, frame.builder, width, height, 0, false);
    glFinish();
    for (auto _ : state) {
        if (withBuild) frame.builder.build(frame.engine, kScreen, nullptr, frame.list);
        renderer->render(frame.list, frame.builder, width, height, 0, false);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    frame.count(state);
    state.counters["drawCalls"] = renderer->stats().drawCalls;
    state.counters["vertices"] = static_cast<double>(renderer->stats().vertices);
    state.SetLabel(context.renderer());
    renderer->shutdown();
}

void BM_SubmitFrame(benchmark::State& state) { submit(state, false); }
void BM_BuildAndSubmitFrame(benchmark::State& state) { submit(state, true); }
BENCHMARK(BM_SubmitFrame)->Unit(benchmark::kMicrosecond)->Args({160, 1, 0})->Args({1920, 1, 0})->Args({1920, 4, 2048});
BENCHMARK(BM_BuildAndSubmitFrame)->Unit(benchmark::kMicrosecond)->Args({160, 1, 0})->Args({1920, 4, 2048});

}  // namespace

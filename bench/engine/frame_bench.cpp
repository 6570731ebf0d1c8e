// One headless frame with 1,000 scene objects and 100 running frame tasks.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/widgets.h"

using namespace bs::engine;

namespace {

// Times engine.frame() over a root with 1,000 children, half turned by a Spinner and half holding
// a Text, while 100 of the spinners also run the endless bob() task.
struct Spinner : Behaviour<Spinner> {
    void update() override { gameObject()->localEulerAngles.y += 1.0f; }
};

Task bob(GameObject* g) {
    while (true) {
        g->localPosition.y += 0.001f;
        co_await NextFrame{};
        co_await WaitSeconds{0.01};
    }
}

void BM_HeadlessFrame(benchmark::State& state) {
    Engine engine;
    GameObject* root = GameObject::create("root");
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 1000; ++i) {
        GameObject* g = GameObject::create("obj" + std::to_string(i), root);
        // Even values of i give 500 spinners, so the loop below can index the first 100.
        if (i % 2 == 0) spinners.push_back(g->add<Spinner>());
        else g->add<Text>()->text = "label";
    }
    for (int i = 0; i < 100; ++i) spinners[static_cast<std::size_t>(i)]->startTask(bob(spinners[static_cast<std::size_t>(i)]->gameObject()));
    // One frame runs untimed, which keeps the cost of a first frame out of the results.
    engine.frame(1.0 / 40);
    for (auto _ : state) engine.frame(1.0 / 40);
    state.counters["tasks"] = static_cast<double>(engine.scheduler.count());
    state.counters["components"] = static_cast<double>(engine.componentCount());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

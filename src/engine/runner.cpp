// The headless runner's stepping and its name-based access to widgets.
#include "engine/runner.h"

#include <chrono>
#include <thread>

#include "engine/widgets.h"

namespace bs::engine {

// Drives the engine frame by frame and reaches widgets by object name. All stepping goes through
// the two-argument step, which wraps each engine frame in the optional host's calls; advance and
// runUntil take single steps and measure them on the engine's own clock. The widget calls work on
// the matches of findAll, which holds only objects active in the hierarchy.
Runner::Runner(Engine& engine, Mode mode, double frameSeconds)
    : engine_(engine), mode_(mode), frameSeconds_(frameSeconds) {
    engine_.setSimulated(mode == Mode::Simulated);
}

void Runner::step(int frames) { step(frames, frameSeconds_); }

void Runner::step(int frames, double dt) {
    using clock = std::chrono::steady_clock;
    // Quit is checked before each frame, so a request made in frame 2 of 5 still gets that frame's
    // endFrame and then stops.
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i) {
        if (host_) host_->beginFrame(engine_);
        if (mode_ == Mode::RealTime) {
            const auto began = clock::now();
            engine_.frame(dt);
            // Counted from the frame's start: a 0.02 s frame that took 0.005 s sleeps 0.015 s, and
            // one that overran does not sleep.
            std::this_thread::sleep_until(began + std::chrono::duration<double>(dt));
        } else {
            engine_.frame(dt);
        }
        if (host_) host_->endFrame(engine_);
    }
}

void Runner::advance(double seconds) {
    // The nanosecond of slack absorbs rounding: ten added steps of 0.1 come to just under 1.0 and
    // would otherwise cost an eleventh frame.
    const double end = engine_.clock.realTime() + seconds - 1e-9;
    while (engine_.clock.realTime() < end && !engine_.quitRequested()) step(1);
}

bool Runner::runUntil(const std::function<bool()>& condition, double maxSeconds) {
    const double end = engine_.clock.realTime() + maxSeconds;
    // Tested before the time limit, so a condition met by the last allowed frame still succeeds,
    // and one already true runs no frame.
    while (!condition()) {
        if (engine_.clock.realTime() >= end || engine_.quitRequested()) return false;
        step(1);
    }
    return true;
}

namespace {
void collect(GameObject* g, std::string_view name, std::vector<GameObject*>& out) {
    // An inactive object hides its whole subtree from the search.
    if (!g->activeInHierarchy()) return;
    if (g->name == name) out.push_back(g);
    for (const auto& c : g->children()) collect(c.get(), name, out);
}
}  // namespace

std::vector<GameObject*> Runner::findAll(std::string_view objectName) const {
    std::vector<GameObject*> out;
    // The persistent scene comes second, so press, which goes backwards, tries its buttons first.
    for (Scene* s : {&engine_.activeScene(), &engine_.persistentScene()})
        for (const auto& r : s->roots()) collect(r.get(), objectName, out);
    return out;
}

GameObject* Runner::find(std::string_view objectName) const { return engine_.find(objectName); }

bool Runner::press(std::string_view buttonName) {
    // The newest match is in front (dialogs stack), so try from the last one made.
    auto all = findAll(buttonName);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (auto* b = (*it)->get<Button>(); b && b->canBePressed()) return b->click();
    return false;
}

bool Runner::type(std::string_view fieldName, const std::string& value) {
    for (GameObject* g : findAll(fieldName))
        if (auto* f = g->get<InputField>(); f && f->interactable && f->isActiveAndEnabled()) {
            f->setTextByTyping(value);
            // Listeners get the text the field now holds, not the raw argument.
            f->onEndEdit.emit(f->text);
            return true;
        }
    return false;
}

bool Runner::scroll(std::string_view listName, float referencePixels) {
    for (GameObject* g : findAll(listName))
        if (auto* list = g->get<ScrollRect>(); list && list->isActiveAndEnabled()) {
            list->scrollBy(referencePixels);
            return true;
        }
    return false;
}

std::string Runner::text(std::string_view objectName) const {
    for (GameObject* g : findAll(objectName)) {
        // An object's own text wins over text below it; a button without either yields its label.
        if (auto* t = g->get<Text>()) return t->text;
        if (auto* f = g->get<InputField>()) return f->text;
        if (auto* t = g->getInChildren<Text>()) return t->text;
    }
    return {};
}

bool Runner::isShown(std::string_view objectName) const { return find(objectName) != nullptr; }

std::vector<std::string> Runner::visibleTexts() const {
    std::vector<std::string> out;
    for (Scene* s : {&engine_.activeScene(), &engine_.persistentScene()})
        for (const auto& r : s->roots())
            for (Text* t : r->getAllInChildren<Text>()) out.push_back(t->gameObject()->name + ": " + t->text);
    return out;
}

}  // namespace bs::engine

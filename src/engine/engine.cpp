// The frame loop and the bookkeeping of components, destruction and scene switches.
#include "engine/engine.h"

#include <algorithm>
#include <chrono>

#include "engine/log.h"

namespace bs::engine {
namespace {
// Runs the game one frame at a time over components that objects own and the engine only points
// to. A frame reads the clock first, then runs posted results, starts, updates, tasks, loads and
// destroys, and changes scene last, so a switch never cuts through an update loop. Destroying has
// two steps: teardown runs the hooks and moves objects into a holding list, and the end of the
// outermost Pass frees them. Slots in the component list are nulled while loops may be walking it
// and closed up at the end of a frame. This pointer names the engine that static callers reach.
Engine* gEngine = nullptr;
}

Engine::Engine() : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    if (gEngine) DebugLog::write("a second engine was made; the newest one is current");
    gEngine = this;
    Scheduler::setCurrent(&scheduler);
}

Engine::~Engine() {
    shuttingDown_ = true;
    {
        // Closing the window: every hook of both scenes runs while every object exists.
        Pass pass(*this);
        // Gathered into a separate list first, because teardown erases from the very root lists
        // this loop walks. Newest roots come first, and the active scene goes before the
        // persistent one.
        std::vector<GameObject*> roots;
        for (Scene* scene : {active_.get(), persistent_.get()})
            for (auto it = scene->roots_.rbegin(); it != scene->roots_.rend(); ++it) roots.push_back(it->get());
        teardown(roots);
        // Tasks nobody owns end now, while the objects their locals may name still exist.
        scheduler.close();
    }
    active_.reset();
    persistent_.reset();
    // Another engine may have become current since, so the pointers are cleared only if they still
    // name this one.
    if (gEngine == this) gEngine = nullptr;
    if (Scheduler::current() == &scheduler) Scheduler::setCurrent(nullptr);
}

// Dereferences without a check, so an engine must exist; exists() tells.
Engine& Engine::current() { return *gEngine; }
bool Engine::exists() { return gEngine != nullptr; }

void Engine::registerComponent(Component* c) {
    // The stored index lets unregisterComponent find the slot without a search.
    c->registryIndex_ = components_.size();
    components_.push_back(c);
    ++liveComponents_;
}

void Engine::unregisterComponent(Component* c) {
    const std::size_t i = c->registryIndex_;
    if (i < components_.size() && components_[i] == c) {
        // The slot is nulled, not erased, so loops going by index neither skip nor repeat a
        // neighbour. A second call finds no match here and leaves the live count alone.
        components_[i] = nullptr;
        --liveComponents_;
        componentsDirty_ = true;
    }
    std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
}

void Engine::frame(double dt) {
    // Waiting comes before the drain below, so results posted during the wait are handled in this
    // same frame.
    if (simulated_ && io.pending() > 0) io.waitIdle(30.0);
    Pass pass(*this);
    // The engine whose frame runs is the current one (several may live in one process).
    gEngine = this;
    Scheduler::setCurrent(&scheduler);
    clock.advance(dt);
    mainThread.drain();
    runStarts();
    runUpdates();
    scheduler.tick();
    advanceLoads();
    processDestroys();
    if (!scenes.pendingSwitch_.empty()) {
        // The name is taken out before the switch, so a switch requested by a builder or listener
        // is kept for the next frame.
        std::string name = std::move(scenes.pendingSwitch_);
        scenes.pendingSwitch_.clear();
        switchScene(name);
    }
    input.endFrame();
    if (componentsDirty_) {
        std::erase(components_, nullptr);
        // Indices must follow the closed-up list: with slots A, null, B, component B moves from 2
        // to 1. With its old index, unregisterComponent would miss B and leave a dangling pointer
        // behind.
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
        componentsDirty_ = false;
    }
}

void Engine::runStarts() {
    // Starting can make more components; those start in the same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // Components that are inactive now are dropped when the queue is cleared, and start only
        // if queued again.
        if (!c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        // Set before the hook runs, so a component queued twice starts once.
        c->started_ = true;
        c->run(Component::Hook::Start);
    }
    startQueue_.clear();
}

void Engine::runUpdates() {
    // The count is fixed up front: components made during an update wait for the next frame, where
    // they start before their first update.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || !c->enabledState_ || c->destroyed_) continue;
        c->run(Component::Hook::Update);
    }
}

void Engine::advanceLoads() {
    for (auto& load : scenes.loads_) {
        if (load->isDone) continue;
        if (load->framesLeft > 0) --load->framesLeft;
        // Progress stops at 0.9 until the switch sets it to 1. With 4 frames in total and 3 left
        // it is 0.9 * 1 / 4 = 0.225.
        load->progress = 0.9f * static_cast<float>(load->framesTotal - load->framesLeft) /
                         static_cast<float>(load->framesTotal);
        // One switch fits in a frame; a second load that is ready keeps its place and tries again
        // next frame.
        if (load->framesLeft == 0 && load->allowSceneActivation && scenes.pendingSwitch_.empty())
            scenes.pendingSwitch_ = load->sceneName;
    }
}

// The delay counts game time: at time scale 0.5 a delay of 2 takes 4 real seconds, and at scale 0
// it never runs out. Zero or less means the next processDestroys.
void Engine::queueDestroy(GameObject* object, double delay) {
    if (delay > 0)
        delayed_.push_back({Ref<GameObject>(object), clock.time() + delay});
    else
        destroyQueue_.push_back(Ref<GameObject>(object));
}

void Engine::processDestroys() {
    // The small tolerance absorbs rounding in the summed clock: ten steps of 0.1 add up to just
    // under 1.0, and an object due at 1.0 would otherwise last one frame longer.
    for (auto& d : delayed_)
        if (clock.time() >= d.at - 1e-9) {
            destroyQueue_.push_back(d.object);
            d.object = Ref<GameObject>();
        }
    std::erase_if(delayed_, [](const DelayedDestroy& d) { return !d.object; });
    // Hooks may queue more destroys while this loop runs; those land in the emptied member list
    // and wait for the next frame.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue)
        if (GameObject* g = ref.get()) destroyNow(g);
}

void Engine::destroyNow(GameObject* object) {
    if (!object || object->destroyPending_) return;
    Pass pass(*this);
    teardown({object});
}

void Engine::teardown(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> objects;
    for (GameObject* root : roots)
        if (root && !root->destroyPending_) root->collectSubtree(objects);
    // A subtree can hold objects that an outer teardown is already handling; they are left out so
    // their hooks do not run twice.
    std::erase_if(objects, [](GameObject* g) { return g->destroyPending_; });
    // Marked before any hook runs, so a hook that destroys one of these again is turned away by
    // destroyNow.
    for (GameObject* g : objects) g->destroyPending_ = true;
    // Hooks may destroy more (their parent, say): those run their own hooks at once, and
    // nothing is freed before the pass ends. Components are visited by index because a
    // hook may add one.
    for (GameObject* g : objects)
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_ || !c->enabledState_) continue;
            c->enabledState_ = false;
            c->run(Component::Hook::Disable);
        }
    for (GameObject* g : objects)
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            c->enabledState_ = false;
            c->destroyed_ = true;
            c->run(Component::Hook::Destroy);
            // Comes after the destroy hook, so tasks the hook itself started are stopped too.
            scheduler.stopAllRunning(c);
            unregisterComponent(c);
        }
    for (GameObject* g : objects) g->activeInHierarchy_ = false;
    // Out of the hierarchy now; the memory waits for the end of the pass.
    for (GameObject* root : roots) {
        if (!root) continue;
        auto& list = root->parent_ ? root->parent_->children_ : root->scene_->roots_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == root; });
        if (it == list.end()) continue;
        // Only the root's owning pointer moves; its descendants stay owned through it and are
        // freed with it.
        destroyed_.push_back(std::move(*it));
        list.erase(it);
    }
}

void Engine::freeDestroyed() {
    // Freeing runs destructors that may destroy more; keep going until nothing is left.
    while (!destroyed_.empty() || !leftScenes_.empty()) {
        // Moved to a local first, so destructors that destroy more add to an empty member list and
        // not to the one being cleared. Objects are freed before the scenes they point to.
        auto objects = std::move(destroyed_);
        destroyed_.clear();
        objects.clear();
        auto scenes = std::move(leftScenes_);
        leftScenes_.clear();
        scenes.clear();
    }
}

// Null, child objects and objects already persistent are ignored. The object's address does not
// change, since only its owning pointer moves.
void Engine::dontDestroyOnLoad(GameObject* object) {
    if (!object || object->parent_) return;
    auto& roots = object->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == object; });
    if (it == roots.end() || object->scene_ == persistent_.get()) return;
    auto owned = std::move(*it);
    roots.erase(it);
    object->scene_ = persistent_.get();
    persistent_->roots_.push_back(std::move(owned));
}

void Engine::switchScene(const std::string& name) {
    auto it = scenes.builders_.find(name);
    if (it == scenes.builders_.end()) {
        DebugLog::write("no scene is registered under the name \"" + name + "\"");
        return;
    }
    // Copied, because the active scene object is replaced below.
    const std::string previous = active_->name();
    {
        Pass pass(*this);
        std::vector<GameObject*> roots;
        for (auto r = active_->roots_.rbegin(); r != active_->roots_.rend(); ++r) roots.push_back(r->get());
        teardown(roots);
        // Objects a hook made in the leaving scene go with it.
        clearActiveScene();
    }
    // The scene that ends up built: the one asked for, or when its builder throws the one just
    // left (made again), or the start-up scene, or else an empty one.
    std::vector<std::string> candidates{name};
    // Going from A to B with start-up scene S gives the order B, A, S; reloading A when it is also
    // the start-up scene gives just A.
    if (previous != name && scenes.builders_.count(previous)) candidates.push_back(previous);
    if (!scenes.startupScene_.empty() && scenes.builders_.count(scenes.startupScene_) &&
        std::find(candidates.begin(), candidates.end(), scenes.startupScene_) == candidates.end())
        candidates.push_back(scenes.startupScene_);
    std::string built;
    for (const std::string& candidate : candidates) {
        // The old scene object is kept until the pass ends, because its destroyed objects still
        // point to it.
        leftScenes_.push_back(std::move(active_));
        active_ = std::make_unique<Scene>(candidate);
        // Sent once per attempt, so listeners hear it again for each fallback.
        scenes.sceneBuilding.emit(previous, candidate);
        try {
            scenes.builders_.at(candidate).builder(*active_);
            built = candidate;
            break;
        } catch (...) {
            DebugLog::write("the scene \"" + candidate + "\" could not be built: " +
                            DebugLog::describe(std::current_exception()) + "; its objects are taken down");
            Pass pass(*this);
            clearActiveScene();
        }
    }
    if (built.empty()) {
        // Every builder threw; a nameless empty scene keeps active_ from being null.
        leftScenes_.push_back(std::move(active_));
        active_ = std::make_unique<Scene>("");
    } else if (built != name) {
        DebugLog::write("the scene \"" + built + "\" runs in place of \"" + name + "\"");
    }
    // A load of the scene asked for ends here, whether it was built or not.
    for (auto& load : scenes.loads_)
        if (load->sceneName == name && load->framesLeft == 0) {
            // Loads of the same scene that still have frames to count are left running.
            load->progress = 1;
            load->isDone = true;
        }
    std::erase_if(scenes.loads_, [](const auto& l) { return l->isDone; });
    // Sent once, with the name that really runs, which may differ from the one asked for or be
    // empty.
    scenes.activeSceneChanged.emit(previous, active_->name());
}

// The last root is read afresh each round, since hooks may add roots. Each teardown removes its
// root from the list even if it was already marked, so the loop moves on.
void Engine::clearActiveScene() {
    while (!active_->roots_.empty()) teardown({active_->roots_.back().get()});
}

void Engine::pause(bool paused) {
    Pass pass(*this);
    // Disabled components hear this too; having awoken is enough. The size is read each round, so
    // components a hook adds are also reached.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->awoken_)
            c->run(paused ? Component::Hook::Pause : Component::Hook::Resume);
}

void Engine::quit() {
    Pass pass(*this);
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->awoken_) c->run(Component::Hook::Quit);
    // Only raises the flag; the loop that calls frame() has to act on it.
    quitRequested_ = true;
}

GameObject* Engine::find(std::string_view name) const {
    auto search = [&](const Scene& s) -> GameObject* {
        for (const auto& r : s.roots()) {
            if (!r->activeInHierarchy()) continue;
            std::vector<GameObject*> stack{r.get()};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                if (!g->activeInHierarchy()) continue;
                if (g->name == name) return g;
                // Children are pushed in reverse so that the first child is popped first, giving
                // parent-first order from first child to last. An inactive object hides its whole
                // subtree.
                for (auto c = g->children().rbegin(); c != g->children().rend(); ++c) stack.push_back(c->get());
            }
        }
        return nullptr;
    };
    if (GameObject* g = search(*active_)) return g;
    return search(*persistent_);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (const auto& r : s->roots()) {
            std::vector<GameObject*> stack{r.get()};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                if (g->activeInHierarchy() && g->tag == tag) return g;
                // Pushed in forward order, so the last child is looked at first: if siblings A and
                // B share the tag, B is returned.
                for (const auto& c : g->children()) stack.push_back(c.get());
            }
        }
    return nullptr;
}

namespace Time {
// Follows the time scale: a 0.04 second frame at scale 0.5 gives 0.02. Like the others here, it
// needs a live engine.
float deltaTime() { return Engine::current().clock.deltaTime(); }
float unscaledDeltaTime() { return Engine::current().clock.unscaledDeltaTime(); }
double time() { return Engine::current().clock.time(); }
double realtimeSinceStartup() { return Engine::current().clock.realTime(); }
}  // namespace Time

}  // namespace bs::engine

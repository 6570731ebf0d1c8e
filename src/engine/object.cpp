// Scene objects: hierarchy, activity, transforms, components and cloning.
#include "engine/object.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace bs::engine {

// ---- Component ----

Component::~Component() {
    // Covers a component that goes without ~GameObject having dealt with it, which would have set
    // destroyed_. The derived part is already gone here, so no hook runs; only its tasks and its
    // registration are removed.
    if (!destroyed_ && Engine::exists()) {
        Engine::current().scheduler.stopAllRunning(this);
        Engine::current().unregisterComponent(this);
    }
}

// Runs one hook and turns an exception into a log line and a false result, so one faulty component
// does not stop the caller's loop. A failure in awake, start, update or onEnable also disables the
// component; after the other hooks it keeps its state.
bool Component::run(Hook hook) {
    try {
        switch (hook) {
            case Hook::Awake: awake(); break;
            case Hook::Start: start(); break;
            case Hook::Update: update(); break;
            case Hook::Enable: onEnable(); break;
            case Hook::Disable: onDisable(); break;
            case Hook::Destroy: onDestroy(); break;
            case Hook::Pause: onApplicationPause(true); break;
            case Hook::Resume: onApplicationPause(false); break;
            case Hook::Quit: onApplicationQuit(); break;
        }
        return true;
    } catch (...) {
        // Indexed by the numeric value of Hook, so the names must stay in the enum's order. Pause
        // and Resume share a name because both call onApplicationPause.
        static constexpr const char* kNames[] = {"awake",   "start",     "update", "onEnable", "onDisable",
                                                 "onDestroy", "onApplicationPause", "onApplicationPause", "onApplicationQuit"};
        const bool disables = hook == Hook::Awake || hook == Hook::Start || hook == Hook::Update || hook == Hook::Enable;
        DebugLog::write("\"" + (object_ ? object_->name : std::string("?")) + "\" threw " +
                        DebugLog::describe(std::current_exception()) + " in " + kNames[static_cast<int>(hook)] +
                        (disables ? "; the component is disabled" : ""));
        if (disables) {
            // The flags are cleared directly, so onDisable does not run on a component that has
            // just failed. A later setEnabled(true) can still try onEnable again.
            enabled_ = false;
            enabledState_ = false;
            stopAllTasks();
        }
        return false;
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !destroyed_;
}

// enabled_ is what was asked for; enabledState_ tells whether onEnable has been run without its
// onDisable. On an inactive object only the request is recorded, and refreshActive() acts on it
// when the object wakes.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->activeInHierarchy() || destroyed_) return;
    if (enabled && !enabledState_) {
        // Set before the hook runs, so an onEnable that disables its own component still gets the
        // matching onDisable.
        enabledState_ = true;
        // start is queued rather than called here, and only while the component has not started.
        if (run(Hook::Enable) && !started_) Engine::current().queueStart(this);
    } else if (!enabled && enabledState_) {
        enabledState_ = false;
        run(Hook::Disable);
        stopAllTasks();
    }
}

TaskHandle Component::startTask(Task task) {
    if (!isActiveAndEnabled()) {
        DebugLog::write("a frame task was started on an inactive object" +
                        (object_ ? " \"" + object_->name + "\"" : std::string()) + "; it does not run");
        // The refused task is dropped and the caller gets an empty handle.
        return {};
    }
    return Engine::current().scheduler.start(std::move(task), this);
}

void Component::stopAllTasks() {
    // Objects may be torn down after the engine, when there is no scheduler left to ask.
    if (Engine::exists()) Engine::current().scheduler.stopAllOwnedBy(this);
}

// ---- GameObject ----

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() {
    // Children first, then own components, each told it is going if nobody did.
    children_.clear();
    // Walks by index because a hook may attach a component and make the vector reallocate.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_) {
            if (c->enabledState_) c->run(Component::Hook::Disable);
            c->run(Component::Hook::Destroy);
            // Marks the component as dealt with, so its own destructor does not stop and
            // unregister it again.
            c->destroyed_ = true;
            if (Engine::exists()) {
                Engine::current().scheduler.stopAllRunning(c);
                Engine::current().unregisterComponent(c);
            }
        }
    }
    components_.clear();
}

// Ownership goes to the parent's list or, without a parent, to the active scene's roots; the
// returned pointer does not own. Only roots carry scene_. There are no components to wake yet, so
// copying the parent's activity is enough.
GameObject* GameObject::create(std::string objectName, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(objectName));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        Scene& scene = Engine::current().activeScene();
        raw->scene_ = &scene;
        scene.roots_.push_back(std::move(object));
        raw->activeInHierarchy_ = true;
    }
    return raw;
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Looks at direct children only; the first of several with the same name wins.
GameObject* GameObject::find(std::string_view childName) const {
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

// Follows one child name per step, as in "a/b". An empty path returns this object, a trailing
// slash is ignored, and a missing step ends in null.
GameObject* GameObject::findPath(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        at = at->find(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

// Searches depth first, starting with this object, so a deep match under the first child beats a
// direct child further on.
GameObject* GameObject::findDeep(std::string_view objectName) {
    if (name == objectName) return this;
    for (const auto& c : children_)
        if (GameObject* g = c->findDeep(objectName)) return g;
    return nullptr;
}

Scene* GameObject::scene() const {
    const GameObject* at = this;
    while (at->parent_) at = at->parent_;
    // Null when the topmost object is in no scene, as during cloning.
    return at->scene_;
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_ && (newParent || scene_)) return;
    // Moving an object under its own descendant would cut the branch off into an ownership loop.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // cannot move under itself
    // Read before the move, because it depends on the old parents. Only the position is kept;
    // rotation and scale follow the new parent.
    const Vec3 world = worldPosition();
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
        if (it != list.end()) {
            // Ownership is taken out before the slot is erased, or the erase would delete the
            // object.
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (parent_)
        take(parent_->children_);
    else if (scene_)
        take(scene_->roots_);
    if (!self) return;
    parent_ = newParent;
    if (newParent) {
        scene_ = nullptr;
        newParent->children_.push_back(std::move(self));
    } else {
        // A new root joins the active scene, which need not be the one it came from.
        scene_ = &Engine::current().activeScene();
        scene_->roots_.push_back(std::move(self));
    }
    // Comes after parent_ is changed, since the local position is worked out against the new
    // parent.
    if (keepWorldPosition) setWorldPosition(world);
    // Hooks may fire here, so it waits until the hierarchy and position are final.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

int GameObject::siblingIndex() const {
    // An object with neither parent nor scene searches its own children, does not find itself and
    // gets 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index is the place after the move: in A, B, C, D, moving A to 2 first leaves B, C, D and
// then gives B, C, A, D. Out-of-range values are clamped to the ends.
void GameObject::setSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    const int from = siblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    auto self = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(self));
}

// Relies on the clamp to turn a huge index into the last place.
void GameObject::setAsLastSibling() { setSiblingIndex(1 << 30); }

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Recomputes activity from the parent downwards and fires the hooks for what changed, an object's
// own components before its children. Waking runs awake once, then onEnable, then queues start;
// going inactive runs onDisable and stops the tasks.
void GameObject::refreshActive(bool parentActive) {
    // An object waiting for destruction counts as inactive whatever its own flag says.
    const bool now = parentActive && activeSelf_ && !destroyPending_;
    if (now == activeInHierarchy_) {
        // Still descends, so that a descendant whose stored state is out of step is corrected.
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
        return;
    }
    activeInHierarchy_ = now;
    // Indexed because hooks may attach components while the loop runs.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->run(Component::Hook::Awake);
            }
            // Checked again because awake may have deactivated the object or, by throwing,
            // disabled the component.
            if (c->enabled_ && !c->enabledState_ && activeInHierarchy_) {
                c->enabledState_ = true;
                if (c->run(Component::Hook::Enable) && !c->started_) Engine::current().queueStart(c);
            }
        } else if (c->enabledState_) {
            c->enabledState_ = false;
            c->run(Component::Hook::Disable);
            c->stopAllTasks();
        }
    }
    // Passes on the stored state rather than now, since a hook may have changed it.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInHierarchy_);
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    // Stored and given its object before any hook runs, so awake can already reach its object. On
    // an inactive object awake waits for refreshActive().
    components_.push_back(std::move(c));
    Engine::current().registerComponent(raw);
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->run(Component::Hook::Awake);
        // awake may have failed, deactivated the object or destroyed the component, so each is
        // checked before onEnable.
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) {
            raw->enabledState_ = true;
            if (raw->run(Component::Hook::Enable)) Engine::current().queueStart(raw);
        }
    }
    return raw;
}

Mat4 GameObject::worldMatrix() const {
    Mat4 m = localMatrix();
    // Each parent multiplies from the left, and the product is rebuilt on every call. A child at
    // (1, 0, 0) under a parent at (10, 0, 0) with scale 2 ends up at (12, 0, 0).
    for (const GameObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Vec3 GameObject::worldPosition() const {
    // The object's own rotation and scale do not move its origin, so only the parents' matrices
    // matter.
    return parent_ ? parent_->worldMatrix().transformPoint(localPosition) : localPosition;
}

void GameObject::setWorldPosition(Vec3 world) {
    // Undoes the parents' transform: with that same parent, world x = 12 becomes (12 - 10) / 2 =
    // 1.
    localPosition = parent_ ? parent_->worldMatrix().inverse().transformPoint(world) : world;
}

Quat GameObject::worldRotation() const {
    Quat q = localRotation();
    for (const GameObject* p = parent_; p; p = p->parent_) q = p->localRotation() * q;
    return q;
}

void GameObject::setWorldRotation(Quat world) {
    const Quat parentWorld = parent_ ? parent_->worldRotation() : Quat{};
    // Since world = parent * local, the parent's inverse goes on the left. Stored as Euler angles,
    // the rotation may read back as a different triple.
    localEulerAngles = (parentWorld.inverse() * world).toEuler();
}

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (auto& c : children_) c->collectSubtree(out);
}

// ---- cloning ----

CloneMap::Found CloneMap::find(const void* original) const {
    // The binary search needs entries sorted by original address, which clone() sees to before the
    // first lookup. An original outside the cloned subtree gives an empty result.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), original,
                               [](const Entry& e, const void* k) { return e.original < k; });
    if (it == entries_.end() || it->original != original) return {};
    return {it->copy, it->object->aliveToken()};
}

GameObject* CloneMap::map(const GameObject* original) const {
    return static_cast<GameObject*>(find(original).copy);
}

Component* CloneMap::map(const Component* original) const {
    // The cast from the untyped pointer is valid because cloneInto() stores component copies as
    // Component pointers.
    return static_cast<Component*>(find(original).copy);
}

detail::CloneFixups*& detail::activeCloneFixups() {
    // One pointer per thread, set only while a component is being copied, so clones on separate
    // threads do not mix their notes.
    thread_local CloneFixups* active = nullptr;
    return active;
}

GameObject* GameObject::cloneInto(GameObject* parent, CloneMap& map, detail::CloneFixups& fixups) const {
    // Built inactive so that no component wakes before the whole copy exists.
    auto copy = std::make_unique<GameObject>(name);
    GameObject* raw = copy.get();
    raw->tag = tag;
    raw->localPosition = localPosition;
    raw->localEulerAngles = localEulerAngles;
    raw->localScale = localScale;
    raw->size = size;
    // The copy keeps its own flag but counts as inactive, so refreshActive() later sees a change
    // and wakes it.
    raw->activeSelf_ = activeSelf_;
    raw->activeInHierarchy_ = false;
    raw->parent_ = parent;
    parent->children_.push_back(std::move(copy));
    map.entries_.push_back({static_cast<const void*>(this), raw, raw});
    for (const auto& c : components_) {
        // Refs copied by the component's copy constructor are noted for mending.
        detail::activeCloneFixups() = &fixups;
        std::unique_ptr<Component> cc;
        try {
            cc = c->clone();
        } catch (...) {
            // The list lives in clone()'s stack frame, so the pointer must not outlast a failed
            // copy.
            detail::activeCloneFixups() = nullptr;
            throw;
        }
        detail::activeCloneFixups() = nullptr;
        Component* craw = cc.get();
        craw->object_ = raw;
        raw->components_.push_back(std::move(cc));
        map.entries_.push_back({static_cast<const void*>(static_cast<const Component*>(c.get())), craw, raw});
        Engine::current().registerComponent(craw);
    }
    for (const auto& ch : children_) ch->cloneInto(raw, map, fixups);
    return raw;
}

// Works in stages: copy the subtree, redirect its references, call onCloned, put it in place, then
// wake it. If a stage before the move throws, the holder's destructor destroys the partial copy.
GameObject* GameObject::clone(GameObject* parent) const {
    // Stage under a detached holder, then move into place and wake.
    GameObject holder("clone-holder");
    holder.activeInHierarchy_ = false;
    CloneMap map;
    detail::CloneFixups fixups;
    GameObject* made = cloneInto(&holder, map, fixups);
    made->activeInHierarchy_ = false;
    // Point references into the template's subtree at the copy's parts, before anything wakes.
    std::sort(map.entries_.begin(), map.entries_.end(),
              [](const CloneMap::Entry& a, const CloneMap::Entry& b) { return a.original < b.original; });
    // Needs the sorted map, because mending looks up originals in it.
    for (const auto& f : fixups.refs) f.mend(f.ref, map);
    // The objects are listed first, so an onCloned that adds children does not disturb this walk.
    std::vector<GameObject*> copies;
    made->collectSubtree(copies);
    for (GameObject* g : copies)
        for (auto& c : g->components_) c->onCloned(map);
    auto owned = std::move(holder.children_.front());
    // Removes the empty slot left by the move, which the holder would otherwise still list as a
    // child.
    holder.children_.clear();
    if (parent) {
        // Until this point parent_ refers to the local holder, which dies when the function
        // returns.
        made->parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        made->parent_ = nullptr;
        Scene& scene = Engine::current().activeScene();
        made->scene_ = &scene;
        scene.roots_.push_back(std::move(owned));
    }
    // The copy wakes only now, when its parent or scene is set and its hooks can look around the
    // real hierarchy.
    made->refreshActive(parent ? parent->activeInHierarchy_ : true);
    return made;
}

// Only queues the object with its delay, while destroyImmediate() has the engine act at once. Both
// ignore null and calls made when no engine exists.
void destroy(GameObject* object, double delaySeconds) {
    if (!object || !Engine::exists()) return;
    Engine::current().queueDestroy(object, delaySeconds);
}

void destroyImmediate(GameObject* object) {
    if (!object || !Engine::exists()) return;
    Engine::current().destroyNow(object);
}

}  // namespace bs::engine

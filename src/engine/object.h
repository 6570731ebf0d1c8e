// Scene objects and the components that give them behaviour.
//
// A GameObject has a name, a tag, an active flag, a parent with ordered children and a
// transform (local position, Euler angles in degrees, scale; `size` is the rectangle of an
// interface object). Components hang on objects and receive the lifecycle hooks:
//   awake()      once, when the object is first active in the hierarchy (created)
//   start()      once, before the component's first frame
//   update()     every frame while enabled and active
//   onEnable() / onDisable()  on every change of being active and enabled
//   onDestroy()  when the object goes
//   onApplicationPause(bool) / onApplicationQuit()
// Frame tasks started by a component belong to it: they stop when it is disabled or destroyed,
// so no task ever resumes on a destroyed object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/task.h"

namespace bs::engine {

class CloneMap;
class GameObject;
class Scene;
namespace detail {
struct CloneFixups;
}

class Component {
public:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject* gameObject() const { return object_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

    // Starts a frame task owned by this component. A component that is not active gets no task.
    TaskHandle startTask(Task task);
    void stopAllTasks();

    virtual std::unique_ptr<Component> clone() const = 0;

    // Takes part in cloning: a copy whose references into the cloned subtree need mending
    // beyond its Ref members (those are mended by the engine) does it here.
    virtual void onCloned(const CloneMap& /*map*/) {}

private:
    friend class GameObject;
    friend class Engine;
    enum class Hook { Awake, Start, Update, Enable, Disable, Destroy, Pause, Resume, Quit };
    // Runs one lifecycle hook. A hook that throws is logged with the object's name; a component
    // that fails in awake, start, update or enable is disabled and its tasks stop.
    bool run(Hook hook);
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // last state reported through onEnable/onDisable
    bool destroyed_ = false;
    std::size_t registryIndex_ = 0;
};

// Base for components: supplies clone() through the copy constructor.
template <class Derived>
class Behaviour : public Component {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// Template parts to their copies during GameObject::clone: objects and components.
class CloneMap {
public:
    GameObject* map(const GameObject* original) const;
    Component* map(const Component* original) const;

    struct Found {
        void* copy = nullptr;
        std::weak_ptr<void> life;  // of the copied object, or of the object a copied component is on
    };
    Found find(const void* original) const;

private:
    friend class GameObject;
    struct Entry {
        const void* original;
        void* copy;
        const GameObject* object;
    };
    std::vector<Entry> entries_;  // sorted by original
};

namespace detail {
// Refs copied while a clone is being made, mended once the whole copy exists.
struct CloneFixups {
    struct Entry {
        void* ref;
        void (*mend)(void* ref, const CloneMap& map);
    };
    std::vector<Entry> refs;
};
CloneFixups*& activeCloneFixups();
}  // namespace detail

// A weak reference that turns null when the object it names is destroyed. A Ref copied into
// a clone that pointed inside the cloned subtree points at the copy.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target);  // NOLINT: implicit by design
    Ref(const Ref& other) : target_(other.target_), alive_(other.alive_), base_(other.base_), offset_(other.offset_) {
        if (auto* fixups = detail::activeCloneFixups(); fixups && base_) fixups->refs.push_back({this, &mend});
    }
    Ref& operator=(const Ref& other) = default;
    Ref(Ref&&) noexcept = default;
    Ref& operator=(Ref&&) noexcept = default;
    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    // Works on addresses only, so that a Ref to a type known here only by name can be copied.
    static void mend(void* self, const CloneMap& map) {
        auto* ref = static_cast<Ref*>(self);
        const CloneMap::Found found = map.find(ref->base_);
        if (!found.copy) return;
        ref->target_ = reinterpret_cast<T*>(static_cast<char*>(found.copy) + ref->offset_);
        ref->base_ = found.copy;
        ref->alive_ = found.life;
    }
    T* target_ = nullptr;
    std::weak_ptr<void> alive_;
    const void* base_ = nullptr;  // the GameObject or Component part of the target
    std::ptrdiff_t offset_ = 0;   // from there to the target
};

class GameObject {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Makes an object under `parent`, or at the root of the active scene when parent is null.
    static GameObject* create(std::string name, GameObject* parent = nullptr);

    std::string name;
    std::string tag;

    // ---- hierarchy ----
    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    GameObject* find(std::string_view childName) const;  // direct child by name
    // Path of names separated by '/', searched from this object down.
    GameObject* findPath(std::string_view path) const;
    // First object by name anywhere below this one (depth first, in child order).
    GameObject* findDeep(std::string_view objectName);
    void setParent(GameObject* parent, bool keepWorldPosition = false);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    Scene* scene() const;

    // ---- activity ----
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return destroyPending_; }

    // ---- transform ----
    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1, 1, 1};
    Vec2 size{100, 100};
    Quat localRotation() const { return Quat::euler(localEulerAngles); }
    Mat4 localMatrix() const { return Mat4::trs(localPosition, localRotation(), localScale); }
    Mat4 worldMatrix() const;
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 world);
    Quat worldRotation() const;
    void setWorldRotation(Quat world);

    // ---- components ----
    template <class T, class... Args>
    T* add(Args&&... args);
    // Adds a component configured before its awake runs.
    template <class T>
    T* addWith(const std::function<void(T&)>& init);
    template <class T>
    T* get() const;
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // ---- templates ----
    // A deep copy of this object and its components under `parent` (null: scene root).
    GameObject* clone(GameObject* parent = nullptr) const;

    std::weak_ptr<void> aliveToken() const { return alive_; }

private:
    friend class Engine;
    friend class Scene;
    Component* attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    void collectSubtree(std::vector<GameObject*>& out);
    GameObject* cloneInto(GameObject* parent, CloneMap& map, detail::CloneFixups& fixups) const;

    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // for roots
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// Destroys the object (and its children) at the end of this frame, or after `delay` seconds.
void destroy(GameObject* object, double delaySeconds = 0);
void destroyImmediate(GameObject* object);

// ---- inline template parts ----

template <class T>
Ref<T>::Ref(T* target) : target_(target) {
    if (!target) return;
    if constexpr (std::is_base_of_v<GameObject, T>) {
        alive_ = target->aliveToken();
        base_ = static_cast<const GameObject*>(target);
    } else {
        alive_ = target->gameObject() ? target->gameObject()->aliveToken() : std::weak_ptr<void>{};
        base_ = static_cast<const Component*>(target);
    }
    offset_ = reinterpret_cast<const char*>(target) - static_cast<const char*>(base_);
}

template <class T>
T* Ref<T>::get() const {
    return alive_.expired() ? nullptr : target_;
}

template <class T, class... Args>
T* GameObject::add(Args&&... args) {
    return static_cast<T*>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::addWith(const std::function<void(T&)>& init) {
    auto c = std::make_unique<T>();
    init(*c);
    return static_cast<T*>(attach(std::move(c)));
}

template <class T>
T* GameObject::get() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = get<T>()) return t;
    for (const auto& ch : children_)
        if (T* t = ch->getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) {
        auto more = ch->getAllInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

}  // namespace bs::engine

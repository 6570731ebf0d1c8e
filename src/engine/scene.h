// Scenes by name: builders registered once, loaded at once or in the background with progress.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/signal.h"

namespace bs::engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* find(std::string_view objectName) const;  // first object by name, depth first

private:
    friend class GameObject;
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// A background load in progress. `progress` runs from 0 to 0.9 while the scene is prepared
// and becomes 1 once it has been switched to; `isDone` then turns true.
struct AsyncLoad {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    int framesLeft = 0;
    int framesTotal = 0;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // `loadFrames`: how many frames a background load of this scene takes before it is ready.
    void registerScene(const std::string& name, SceneBuilder builder, int loadFrames = 8);
    bool hasScene(const std::string& name) const { return builders_.count(name) > 0; }

    // Switches to the scene at the end of the current frame.
    void loadScene(const std::string& name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);

    // The scene a failed switch falls back to when the scene it left cannot be built again
    // (before the first scene, say); none: an empty scene stays.
    void setStartupScene(const std::string& name) { startupScene_ = name; }
    const std::string& startupScene() const { return startupScene_; }

    using SceneChanged = Signal<const std::string& /*previous*/, const std::string& /*next*/>;
    // Fires when the previous scene has gone and before the next one's builder makes its
    // objects: what belongs to the previous scene (its subscriptions, say) is let go here, so
    // that everything the new scene sets up while it is built, wakes and starts stays.
    SceneChanged sceneBuilding;
    [[nodiscard]] ScopedConnection onSceneBuilding(SceneChanged::Handler listener) {
        return sceneBuilding.connectUnbound(std::move(listener));
    }
    // Fires after a new scene's objects were made and before any of them starts. When the
    // builder threw, the scene the switch fell back to is named (the previous one, made again).
    SceneChanged activeSceneChanged;
    // A listener that ends with `receiver`.
    Connection onActiveSceneChanged(const Component* receiver, SceneChanged::Handler listener) {
        return activeSceneChanged.connect(receiver, std::move(listener));
    }
    // A listener that ends with the returned token.
    [[nodiscard]] ScopedConnection onActiveSceneChanged(SceneChanged::Handler listener) {
        return activeSceneChanged.connectUnbound(std::move(listener));
    }

private:
    friend class Engine;
    struct Entry {
        SceneBuilder builder;
        int loadFrames = 8;
    };
    std::map<std::string, Entry> builders_;
    std::string pendingSwitch_;
    std::string startupScene_;
    std::vector<std::shared_ptr<AsyncLoad>> loads_;
};

}  // namespace bs::engine

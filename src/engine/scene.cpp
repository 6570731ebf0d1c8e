// Scene registry and background loads.
#include "engine/scene.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

namespace bs::engine {

Scene::~Scene() {
    // Last made goes first, like a stack unwinding.
    while (!roots_.empty()) roots_.pop_back();
}

GameObject* Scene::find(std::string_view objectName) const {
    for (const auto& r : roots_)
        if (GameObject* g = r->findDeep(objectName)) return g;
    return nullptr;
}

void SceneManager::registerScene(const std::string& name, SceneBuilder builder, int loadFrames) {
    builders_[name] = Entry{std::move(builder), loadFrames < 1 ? 1 : loadFrames};
}

void SceneManager::loadScene(const std::string& name) { pendingSwitch_ = name; }

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncLoad>();
    load->sceneName = name;
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        // Nothing to load: the load ends at once, unfinished, and the current scene stays.
        DebugLog::write("no scene is registered under the name \"" + name + "\"");
        load->isDone = true;
        return load;
    }
    load->framesTotal = load->framesLeft = it->second.loadFrames;
    loads_.push_back(load);
    return load;
}

}  // namespace bs::engine

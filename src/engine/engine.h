// The engine: one frame loop over the clock, the input, the scene objects and the frame tasks.
//
// One frame, in order:
//   1. in simulated mode, the frame waits for request-reply I/O still outstanding (IoGate);
//   2. the clocks advance by the frame's time;
//   3. results of asynchronous work (HTTP, sockets) posted to the main thread run;
//   4. components that are new this frame start;
//   5. every active, enabled component updates, in the order the components were made;
//   6. frame tasks whose waits have ended resume, in the order the tasks were started;
//   7. background scene loads advance;
//   8. objects due for destruction go, then a requested scene switch happens (a builder that
//      throws leaves the scene just left running, made again);
//   9. the input of the frame is cleared, and the memory of everything destroyed goes.
// When the engine goes, every hook of both scenes runs, then the tasks nobody owns end, then
// the objects' memory is freed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/task.h"

namespace bs::engine {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // One frame of `dt` seconds of real time (game time follows the time scale).
    void frame(double dt);
    // In simulated mode a frame first waits for request-reply I/O in flight.
    void setSimulated(bool simulated) { simulated_ = simulated; }
    bool simulated() const { return simulated_; }

    void pause(bool paused);
    void quit();
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Keeps a root object across scene changes.
    void dontDestroyOnLoad(GameObject* object);

    // First active object with that name in the active and the persistent scene.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;

    Clock clock;
    Scheduler scheduler{clock};
    SceneManager scenes;
    Input input;
    MainThreadQueue mainThread;
    IoGate io;
    // Where back ends post the results of work this engine asked for.
    Delivery delivery() { return {mainThread.poster(), &io}; }
    int targetFrameRate = 40;
    Vec2 screenSize{1920, 1080};

    // Component bookkeeping, used by GameObject and Component.
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void queueStart(Component* c) { startQueue_.push_back(c); }
    void queueDestroy(GameObject* object, double delay);
    // Runs the hooks of the object and everything below it and takes it out of its scene;
    // its memory goes at the end of the current pass (at once outside any pass).
    void destroyNow(GameObject* object);
    std::size_t componentCount() const { return liveComponents_; }

    // While a pass is open, destroyed objects stay in memory: a frame, a click, a hook, a
    // task may destroy anything, its own object included, and go on touching it until the
    // pass ends. Passes nest; the outermost frees.
    class Pass {
    public:
        explicit Pass(Engine& engine) : engine_(engine) { ++engine_.passDepth_; }
        ~Pass() {
            if (--engine_.passDepth_ == 0) engine_.freeDestroyed();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        Engine& engine_;
    };

private:
    void runStarts();
    void runUpdates();
    void advanceLoads();
    void processDestroys();
    // Builds the scene in place of the active one. A builder that throws is logged with the
    // scene's name; what it made is taken down and the scene just left is made again (or the
    // start-up scene), so the frame goes on with a whole scene.
    void switchScene(const std::string& name);
    void clearActiveScene();
    // Two phases: every disable hook, then every destroy hook, of all the objects while all
    // of them exist; their memory goes when the pass ends.
    void teardown(const std::vector<GameObject*>& roots);
    void freeDestroyed();

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Component*> components_;
    std::size_t liveComponents_ = 0;
    bool componentsDirty_ = false;
    std::vector<Component*> startQueue_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<std::unique_ptr<GameObject>> destroyed_;
    std::vector<std::unique_ptr<Scene>> leftScenes_;
    int passDepth_ = 0;
    bool simulated_ = true;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
};

// Shorthands for the current engine's clock, used all over the game code.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
double time();
double realtimeSinceStartup();
}  // namespace Time

}  // namespace bs::engine

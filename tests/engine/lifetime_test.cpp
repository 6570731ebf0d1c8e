// Object and task lifetimes: two-phase teardown, tasks that await other objects, re-entrant
// destroys and task starts, contained exceptions, and cloning templates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runner.h"
#include "engine/widgets.h"

using namespace bs::engine;

namespace {

// ---- scene teardown ----

// The scene's handler, which a dialog tells when it closes.
struct SceneHandler : Behaviour<SceneHandler> {
    std::vector<std::string> closed;
    void dialogClosed(const std::string& which) { closed.push_back(which); }
};

// Notes its two teardown hooks in a shared record. The handler is a raw pointer to a component on
// another object, so onDestroy is valid only if teardown frees nothing until every hook has run.
struct Dialog : Behaviour<Dialog> {
    SceneHandler* handler = nullptr;
    std::vector<std::string>* record = nullptr;
    void onDisable() override { record->push_back("disable:" + gameObject()->name); }
    void onDestroy() override {
        // The handler adds the name before its list is counted below, so the first dialog to close
        // records "after 1" and the second "after 2".
        handler->dialogClosed(gameObject()->name);  // the handler must still be there
        record->push_back("destroyed:" + gameObject()->name + " after " + std::to_string(handler->closed.size()));
    }
};

// A canvas made before the handler holds the dialog, so the handler is torn down first.
void buildTable(std::vector<std::string>& record) {
    // Objects are torn down in reverse order of creation here, so the canvas, though it holds the
    // dialogs, goes after the handler they point to.
    auto* canvas = GameObject::create("canvas");
    auto* handler = GameObject::create("handler")->add<SceneHandler>();
    for (const char* name : {"exit", "confirm"}) {
        auto* dialog = GameObject::create(name, canvas)->add<Dialog>();
        dialog->handler = handler;
        dialog->record = &record;
    }
}

TEST(LifetimeTest, LeavingASceneRunsEveryHookWhileAllItsObjectsExist) {
    // Declared before the engine so that it outlives it: the scene builder and the dialogs' hooks
    // write to it by reference or pointer.
    std::vector<std::string> record;
    Engine engine;
    Runner runner(engine);
    engine.scenes.registerScene("table", [&](Scene&) { buildTable(record); });
    engine.scenes.registerScene("home", [](Scene&) {});
    engine.scenes.loadScene("table");
    runner.step(2);
    engine.scenes.loadScene("home");
    runner.step(1);
    // Both disables come before either destroy, which shows the two phases: first every object is
    // disabled, then every one is destroyed. Tearing down one dialog at a time would interleave
    // the entries.
    EXPECT_EQ(record, (std::vector<std::string>{"disable:exit", "disable:confirm", "destroyed:exit after 1",
                                                "destroyed:confirm after 2"}));
}

TEST(LifetimeTest, ClosingTheWindowRunsEveryHookWhileAllObjectsExist) {
    std::vector<std::string> record;
    {
        // The engine lives in its own block so that its destructor runs the hooks before the
        // record is examined.
        Engine engine;
        Runner runner(engine);
        buildTable(record);
        auto* kept = GameObject::create("kept");
        // This object is kept apart from the active scene, yet the dialog under it points to a
        // handler inside that scene. The hooks must therefore all run before the objects of either
        // group are freed.
        engine.dontDestroyOnLoad(kept);
        auto* late = GameObject::create("late", kept)->add<Dialog>();
        late->handler = engine.activeScene().find("handler")->get<SceneHandler>();
        late->record = &record;
        runner.step(1);
    }
    // Three dialogs with two hooks each make six entries; a hook that is skipped or run twice
    // changes the count.
    ASSERT_EQ(record.size(), 6u);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // last entry begins with "destroyed:".
    EXPECT_EQ(record.back().rfind("destroyed:", 0), 0u);
}

// ---- tasks awaiting other objects ----

struct Presenter : Behaviour<Presenter> {
    std::string label = "presented";
    Task present(std::vector<std::string>& log) {
        co_await WaitSeconds{1};
        // Runs after a suspension of one second, during which the presenter may have been
        // destroyed. Resuming then would read freed memory, so the task has to be stopped instead.
        log.push_back(label);  // reads the presenter: it must still exist
        co_await NextFrame{};
        log.push_back(label + " again");
    }
};

struct Controller : Behaviour<Controller> {
    // The task belongs to the controller, but while it awaits it depends on a coroutine of the
    // presenter. "after" is logged only if that inner coroutine runs to its end.
    Task round(Presenter* presenter, std::vector<std::string>& log) {
        log.push_back("round");
        co_await presenter->present(log);
        log.push_back("after");
    }
};

struct TaskLifetimeTest : ::testing::Test {
    Engine engine;
    // Each step is 0.1 simulated seconds, so a wait of one second takes about ten steps.
    Runner runner{engine, Runner::Mode::Simulated, 0.1};
    std::vector<std::string> log;
};

TEST_F(TaskLifetimeTest, ATaskAwaitingAnotherObjectsCoroutineStopsWhenThatObjectGoes) {
    auto* presenter = GameObject::create("presenter")->add<Presenter>();
    auto* controller = GameObject::create("controller")->add<Controller>();
    TaskHandle h = controller->startTask(controller->round(presenter, log));
    // Three steps are 0.3 seconds, so the presenter is destroyed in the middle of its one-second
    // wait.
    runner.step(3);
    destroy(presenter->gameObject());
    // Two more seconds, well past the end of the wait, so a coroutine that was wrongly kept would
    // have logged by now.
    runner.step(20);
    EXPECT_EQ(log, std::vector<std::string>{"round"});
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine.scheduler.count(), 0u);

    // With both alive the round runs through, even with the presenter hidden meanwhile:
    // hiding stops only the presenter's own tasks.
    log.clear();
    auto* second = GameObject::create("second")->add<Presenter>();
    controller->startTask(controller->round(second, log));
    runner.step(2);
    // Hidden after 0.2 seconds, while its coroutine is waiting. That coroutine runs as part of the
    // controller's task, so it goes on.
    second->gameObject()->setActive(false);
    runner.step(20);
    EXPECT_EQ(log, (std::vector<std::string>{"round", "presented", "presented again", "after"}));
}

TEST_F(TaskLifetimeTest, AnObjectMayDestroyItselfImmediatelyFromItsOwnTask) {
    struct SelfDestroyer : Behaviour<SelfDestroyer> {
        std::string note = "still readable";
        std::vector<std::string>* out = nullptr;
        Task run() {
            co_await NextFrame{};
            destroyImmediate(gameObject());
            // Both note and out are members of the component just destroyed, so this line works
            // only because freeing is put off. The task ends at its next suspension and "never"
            // isn't reached.
            out->push_back(note);  // the memory stays until the pass ends
            co_await NextFrame{};
            out->push_back("never");
        }
    };
    auto* s = GameObject::create("self")->add<SelfDestroyer>();
    s->out = &log;
    s->startTask(s->run());
    runner.step(3);
    EXPECT_EQ(log, std::vector<std::string>{"still readable"});
    EXPECT_EQ(engine.find("self"), nullptr);
    EXPECT_EQ(engine.scheduler.count(), 0u);
}

// A local whose destructor runs when its task is stopped.
struct OnExit {
    std::function<void()> run;
    // Destroying a suspended coroutine destroys its locals, so this is how a test sees the moment
    // a task is stopped. An empty function is skipped, since calling one throws.
    ~OnExit() {
        if (run) run();
    }
};

TEST_F(TaskLifetimeTest, TasksStartedWhileTasksAreBeingStoppedAreSafe) {
    auto* dying = GameObject::create("dying")->add<Presenter>();
    auto* other = GameObject::create("other")->add<Presenter>();
    int started = 0;
    for (int i = 0; i < 4; ++i)
        dying->startTask([](Presenter* other, int& started) -> Task {
            // The pointer and the counter are passed as parameters, not captured: the lambda
            // object is gone after the statement, while parameters are kept in the coroutine's own
            // frame.
            OnExit onExit{[other, &started] {
                // Enough new tasks to move the scheduler's storage.
                for (int k = 0; k < 40; ++k) {
                    // The new tasks belong to the other object, which stays alive, so they must
                    // survive the teardown that starts them.
                    other->startTask([](int& s) -> Task {
                        ++s;
                        co_await NextFrame{};
                    }(started));
                }
            }};
            while (true) co_await NextFrame{};
        }(other, started));
    // One step makes sure that each task has entered its body, because a task stopped before that
    // has no onExit to run.
    runner.step(1);
    destroy(dying->gameObject());
    runner.step(3);
    // Four stopped tasks start 40 each. The counter goes up before the first suspension, so 160
    // means that no start was lost while the scheduler was stopping tasks.
    EXPECT_EQ(started, 160);
    EXPECT_EQ(engine.scheduler.count(), 0u);
}

TEST_F(TaskLifetimeTest, ADestroyHookMayDestroyItsParent) {
    struct Orphan : Behaviour<Orphan> {
        std::vector<std::string>* out = nullptr;
        void onDestroy() override {
            // The child is already being torn down when it destroys the object that contains it,
            // so the parent's teardown runs nested inside this hook and must not destroy the child
            // a second time. The next line still reads the parent's name, so its memory must last
            // beyond the hook.
            destroyImmediate(gameObject()->parent());
            out->push_back("orphan gone, parent " + gameObject()->parent()->name);
        }
    };
    struct Parent : Behaviour<Parent> {
        std::vector<std::string>* out = nullptr;
        void onDestroy() override { out->push_back("parent gone"); }
    };
    auto* parent = GameObject::create("parent");
    parent->add<Parent>()->out = &log;
    auto* child = GameObject::create("child", parent);
    child->add<Orphan>()->out = &log;
    // Gives the parent a second child, so the nested teardown has more to walk than the child
    // already on its way out.
    GameObject::create("sibling", parent);
    destroy(child);
    runner.step(2);
    // "parent gone" comes first because the parent's hook runs inside the call made by the child's
    // hook. Each appears once.
    EXPECT_EQ(log, (std::vector<std::string>{"parent gone", "orphan gone, parent parent"}));
    EXPECT_EQ(engine.find("parent"), nullptr);
}

// ---- probes from a sanitized run ----

// A presenter whose coroutine destroys the object of the task awaiting it and returns at once.
struct Killer : Behaviour<Killer> {
    Task kill(GameObject* victim) {
        // There is no suspension between this and the return, so control would pass straight back
        // to an awaiter whose object has just gone.
        destroyImmediate(victim);
        co_return;
    }
};

struct Victim : Behaviour<Victim> {
    std::string label = "victim";
    std::vector<std::string>* out = nullptr;
    Task run(Killer* killer) {
        co_await NextFrame{};
        co_await killer->kill(gameObject());
        // Must not run: the log is expected to stay empty, so the awaiter is ended instead of
        // resumed.
        out->push_back(label + " resumed");  // its object has gone
        co_await NextFrame{};
        out->push_back("never");
    }
};

TEST_F(TaskLifetimeTest, AnAwaitedCoroutineThatDestroysTheAwaitersObjectEndsTheAwaiter) {
    auto* killer = GameObject::create("killer")->add<Killer>();
    auto* victim = GameObject::create("victim")->add<Victim>();
    victim->out = &log;
    TaskHandle h = victim->startTask(victim->run(killer));
    runner.step(3);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine.scheduler.count(), 0u);
}

// A wait condition whose own check destroys the object of its task. The condition holds more
// than fits inside a std::function, so its copy lives on the heap.
std::vector<int>* gSeenTags = nullptr;

struct SelfEnder : Behaviour<SelfEnder> {
    Task run() {
        co_await NextFrame{};
        // An int, a pointer and two longs are captured to give the condition its size. If it were
        // freed together with the task during its own call, the reads after the destroy would
        // touch freed heap memory.
        co_await WaitUntil{[tag = 7, self = this, spare = 0L, more = 0L] {
            destroyImmediate(self->gameObject());
            // Gives 7 + 0 + 0 = 7 when the captures are intact.
            gSeenTags->push_back(tag + static_cast<int>(spare + more));  // the condition is still whole
            // False means keep waiting, so the task can end only because its object was destroyed,
            // not because the condition was met. The test expects a single 7, so the condition
            // isn't asked again in the later steps.
            return false;
        }};
    }
};

TEST_F(TaskLifetimeTest, AWaitConditionMayDestroyItsOwnObject) {
    std::vector<int> tags;
    gSeenTags = &tags;
    auto* ender = GameObject::create("ender")->add<SelfEnder>();
    TaskHandle h = ender->startTask(ender->run());
    runner.step(4);
    EXPECT_EQ(tags, std::vector<int>{7});
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine.find("ender"), nullptr);
    EXPECT_EQ(engine.scheduler.count(), 0u);
    // The global points to a local vector, so it is cleared before that vector goes out of scope.
    gSeenTags = nullptr;
}

// A free coroutine that takes a component by pointer belongs to that component.
struct Animated : Behaviour<Animated> {
    std::string label = "animated";
};

// Has no object of its own, so its tie to a lifetime can come only from the component passed as
// its first argument.
Task animate(Animated* animated, std::vector<std::string>& log) {
    co_await WaitSeconds{1};
    log.push_back(animated->label);  // reads the component: it must still exist
}

struct Director : Behaviour<Director> {
    Task direct(Animated* animated, std::vector<std::string>& log) {
        co_await animate(animated, log);
        log.push_back("directed");
    }
};

TEST_F(TaskLifetimeTest, AFreeCoroutineTakingAComponentByPointerStopsWhenItGoes) {
    auto* animated = GameObject::create("animated")->add<Animated>();
    auto* director = GameObject::create("director")->add<Director>();
    TaskHandle h = director->startTask(director->direct(animated, log));
    runner.step(2);
    // Destroyed 0.2 seconds into the one-second wait. The director is still alive, so it is the
    // loss of the awaited coroutine's component that must end the director's task.
    destroy(animated->gameObject());
    runner.step(20);
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_FALSE(h.running());

    // With the component there, the same coroutine runs through.
    auto* again = GameObject::create("again")->add<Animated>();
    director->startTask(director->direct(again, log));
    runner.step(20);
    EXPECT_EQ(log, (std::vector<std::string>{"animated", "directed"}));
}

// A component that notes when its memory goes.
struct Noted : Behaviour<Noted> {
    std::string label = "noted";
    std::vector<std::string>* out = nullptr;
    ~Noted() override {
        // The vector is written while the engine is being destroyed, so it must outlive the
        // engine. Components that were given none stay silent.
        if (out) out->push_back("freed");
    }
};

TEST(TaskLifetimeProbe, ATaskWithoutAnOwnerEndsBeforeTheEnginesObjectsAreFreed) {
    std::vector<std::string> log;
    {
        Engine engine;
        Runner runner(engine);
        auto* noted = GameObject::create("noted")->add<Noted>();
        noted->out = &log;
        // Started on the scheduler itself and not through a component's startTask. The loop never
        // ends by itself, so the engine's destructor has to stop it, and onExit then reads the
        // component's label.
        engine.scheduler.start([](Noted* noted, std::vector<std::string>& log) -> Task {
            OnExit onExit{[noted, &log] { log.push_back("task ended, " + noted->label + " still there"); }};
            while (true) co_await NextFrame{};
        }(noted, log));
        runner.step(2);
    }
    // The order is the point: with the objects freed first, onExit would read a dead component and
    // "freed" would come first.
    EXPECT_EQ(log, (std::vector<std::string>{"task ended, noted still there", "freed"}));
}

// ---- exceptions ----

struct Grumpy : Behaviour<Grumpy> {
    bool throwInUpdate = false;
    int updates = 0;
    void update() override {
        // Counted before the throw, so the failing call is included in the total.
        ++updates;
        if (throwInUpdate) throw std::runtime_error("update broke");
    }
};

TEST_F(TaskLifetimeTest, ExceptionsAreLoggedWithTheObjectsNameAndContained) {
    auto* grumpy = GameObject::create("grumpy")->add<Grumpy>();
    auto* calm = GameObject::create("calm")->add<Grumpy>();
    int calmTicks = 0;
    calm->startTask([](int& t) -> Task {
        while (true) {
            co_await NextFrame{};
            ++t;
        }
    }(calmTicks));
    // Fails inside the task's own body after one frame, whereas the next task fails in the
    // condition that is checked on its behalf. Both must be reported under the owner's name and
    // ended.
    TaskHandle body = grumpy->startTask([]() -> Task {
        co_await NextFrame{};
        throw std::runtime_error("task broke");
    }());
    TaskHandle condition = grumpy->startTask([]() -> Task {
        // The return type is spelled out because a body that only throws would otherwise be
        // deduced as returning void, which is no condition.
        WaitUntil never{[]() -> bool { throw std::runtime_error("condition broke"); }};
        co_await never;
    }());
    bool posted = false;
    // Posted ahead of a harmless callback, to show that one that throws doesn't keep the next from
    // running.
    engine.mainThread.post([] { throw std::runtime_error("callback broke"); });
    engine.mainThread.post([&] { posted = true; });

    // Capturing starts before the first step, since the tasks and the posted callbacks fail there;
    // the update fails only in the later steps.
    testing::internal::CaptureStderr();
    runner.step(2);
    grumpy->throwInUpdate = true;
    runner.step(3);
    const std::string out = testing::internal::GetCapturedStderr();

    for (const char* what : {"task broke", "condition broke", "update broke"}) {
        const auto at = out.find(what);
        ASSERT_NE(at, std::string::npos) << what << "\n" << out;
        // Goes back to the newline before the message, so the search for the quoted name starts
        // where that log line starts. When there is no newline the message is on the first line,
        // and the search starts at 0.
        const auto line = out.rfind('\n', at);
        EXPECT_NE(out.find("\"grumpy\"", line == std::string::npos ? 0 : line), std::string::npos) << out;
    }
    EXPECT_NE(out.find("callback broke"), std::string::npos) << out;
    EXPECT_TRUE(posted);
    EXPECT_FALSE(body.running());
    EXPECT_FALSE(condition.running());
    // Two good updates in the first two steps and one that throws in the third. The object is then
    // disabled, so the last two steps add nothing.
    EXPECT_EQ(grumpy->updates, 3);  // disabled after its first failing update
    EXPECT_FALSE(grumpy->enabled());
    EXPECT_EQ(calm->updates, 5);
    // Two steps and three more: the other object's updates and its task miss no frame while its
    // neighbour fails.
    EXPECT_EQ(calmTicks, 5);
}

// ---- cloning ----

struct Wiring : Behaviour<Wiring> {
    // The references cover the cases cloning must tell apart: an object inside the template, a
    // component inside it, an object outside, a list mixing both, and the template itself.
    Ref<GameObject> inner;
    Ref<Text> innerText;
    Ref<GameObject> outside;
    std::vector<Ref<GameObject>> list;
    Ref<GameObject> self;
};

TEST_F(TaskLifetimeTest, CloningRemapsInnerReferencesAndLeavesListenersBehind) {
    auto* outside = GameObject::create("outside");
    auto* tmpl = GameObject::create("template");
    auto* label = GameObject::create("label", tmpl);
    label->add<Text>()->text = "hi";
    auto* wiring = tmpl->add<Wiring>();
    wiring->inner = label;
    wiring->innerText = label->get<Text>();
    wiring->outside = outside;
    // One inner and one outer reference in the same vector, so each element has to be decided
    // separately.
    wiring->list = {label, outside};
    wiring->self = tmpl;
    int clicks = 0, edits = 0;
    auto* button = tmpl->add<Button>();
    button->addListener([&] { ++clicks; });
    auto* field = tmpl->add<InputField>();
    // Like the button's listener, this captures the test's locals, so a copied listener would show
    // up in the counters.
    field->onEndEdit.connectUnbound([&](const std::string&) { ++edits; });

    GameObject* copy = tmpl->clone();
    auto* w = copy->get<Wiring>();
    GameObject* copiedLabel = copy->find("label");
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_EQ(w->inner.get(), copiedLabel);
    EXPECT_EQ(w->innerText.get(), copiedLabel->get<Text>());
    EXPECT_EQ(w->outside.get(), outside);
    // Stops the test if the list has another length, since the elements are indexed below.
    ASSERT_EQ(w->list.size(), 2u);
    EXPECT_EQ(w->list[0].get(), copiedLabel);
    EXPECT_EQ(w->list[1].get(), outside);
    EXPECT_EQ(w->self.get(), copy);

    // Clicks the copy's button; clicks would become 1 if the template's listener had come along.
    copy->get<Button>()->click();
    EXPECT_TRUE(copy->get<InputField>()->onEndEdit.empty());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(edits, 0);
    // Destroying the template leaves the copy whole.
    destroyImmediate(tmpl);
    // A reference still aimed at the template's label would have lost its target by now.
    EXPECT_EQ(w->inner.get(), copiedLabel);
}

}  // namespace

// Signals: connections end with their receivers, emission is re-entrant, throwing handlers are
// contained, and copies of a signal start empty.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runner.h"
#include "engine/signal.h"
#include "engine/widgets.h"

using namespace bs::engine;

namespace {

// Exercises Signal directly, through Button clicks and through the scene change event, mainly to
// pin down when a handler stops being called. A connection ends by an explicit disconnect, with
// its scoped token, or with the receiver it was bound to. Counter is the usual receiver: handlers
// capture a raw pointer to it and record their calls there, so they depend on the connection
// ending before the object is freed. Frames matter because a destroyed object is freed only when
// the Runner steps.
struct Counter : Behaviour<Counter> {
    int calls = 0;
    std::string seen;
};

struct SignalTest : ::testing::Test {
    Engine engine;
    // Built from the engine, so it has to stay declared after it: members are constructed in this
    // order and destroyed in reverse.
    Runner runner{engine};
};

TEST_F(SignalTest, ConnectionEndsWithItsReceiver) {
    Signal<int> rolled;
    auto* a = GameObject::create("a")->add<Counter>();
    auto* b = GameObject::create("b")->add<Counter>();
    rolled.connect(a, [a](int v) { a->calls += v; });
    Connection cb = rolled.connect(b, [b](int v) { b->calls += v; });
    rolled.emit(2);
    destroy(a->gameObject());
    rolled.emit(3);  // `a` is still there until the end of the frame
    // 2 + 3, as the second emission still reached it. This has to be read before the step, which
    // frees the object.
    EXPECT_EQ(a->calls, 5);
    runner.step(1);
    rolled.emit(4);  // would touch freed memory if the connection outlived `a`
    EXPECT_EQ(b->calls, 9);
    EXPECT_EQ(rolled.size(), 1u);
    // Takes effect without a frame, so the connection is already gone on the next line.
    destroyImmediate(b->gameObject());
    EXPECT_FALSE(cb.connected());
    EXPECT_TRUE(rolled.empty());
}

TEST_F(SignalTest, TokensAndHandlesOutliveTheSignalSafely) {
    std::vector<int> got;
    Connection kept;
    {
        Signal<int> s;
        ScopedConnection token = s.connectUnbound([&](int v) { got.push_back(v); });
        // A plain Connection does not disconnect when it goes out of scope or is overwritten; it
        // only refers to the connection. This one is declared outside the block to outlive the
        // signal.
        kept = s.connectUnbound([&](int v) { got.push_back(-v); });
        s.emit(1);
        token.disconnect();
        // A second disconnect on the same token does nothing.
        token.disconnect();
        s.emit(2);
        {
            ScopedConnection scoped = s.connectUnbound([&](int v) { got.push_back(10 * v); });
            s.emit(3);
        }
        s.emit(4);
        auto life = std::make_shared<int>(0);
        // Any shared_ptr can serve as the receiver. The signal must not keep it alive, or the
        // reset below would not end the connection.
        s.connect(life, [&](int v) { got.push_back(100 * v); }, "holder");
        s.emit(5);
        life.reset();
        s.emit(6);
    }
    EXPECT_FALSE(kept.connected());
    kept.disconnect();
    // Handlers run in the order they were connected: 3 gives -3 and then 30 while the scoped token
    // lives, 5 gives -5 and then 500 while the holder lives, and 6 gives only -6.
    EXPECT_EQ(got, (std::vector<int>{1, -1, -2, -3, 30, -4, -5, 500, -6}));
}

TEST_F(SignalTest, HandlersMayChangeTheSignalWhileItFires) {
    Signal<> s;
    std::vector<std::string> order;
    // Declared before the first handler because that handler captures it by reference; it is
    // assigned further down, before the first emission.
    Connection second;
    s.connectUnbound([&] {
        order.push_back("first");
        second.disconnect();                              // not called in this emission
        s.connectUnbound([&] { order.push_back("late"); });     // first called by the next one
    });
    second = s.connectUnbound([&] { order.push_back("second"); });
    s.emit();
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    order.clear();
    s.emit();
    // The first handler has now run twice and connected two late handlers. Only the one from the
    // earlier emission is called here; the newer one waits for the next.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "late"}));
}

TEST_F(SignalTest, AButtonMayDestroyItselfFromItsOwnClick) {
    auto* b = GameObject::create("close")->add<Button>();
    int after = 0;
    // The handler destroys the button that owns the signal being emitted, so the emission must
    // cope with its own signal going away midway.
    b->addListener(b, [b] { destroyImmediate(b->gameObject()); });
    b->addListener([&] { ++after; });
    EXPECT_TRUE(runner.press("close"));
    runner.step(1);
    EXPECT_EQ(engine.find("close"), nullptr);
    EXPECT_EQ(after, 0);  // the button went with the first handler, and its handlers with it
}

TEST_F(SignalTest, AThrowingHandlerIsLoggedWithACountAndStaysConnected) {
    Signal<const std::string&> s;
    auto* bad = GameObject::create("grumpy")->add<Counter>();
    auto* good = GameObject::create("calm")->add<Counter>();
    s.connect(bad, [bad](const std::string& v) {
        ++bad->calls;
        // Throws for x and y but not for z, which gives three calls and two log lines. The third
        // call shows that failing twice did not disconnect the handler.
        if (v != "z") throw std::runtime_error("no");
    });
    s.connect(good, [good](const std::string& v) { good->seen += v; });
    testing::internal::CaptureStderr();
    s.emit("x");
    s.emit("y");
    s.emit("z");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bad->calls, 3);
    EXPECT_EQ(good->seen, "xyz");
    EXPECT_EQ(s.size(), 2u);
    // One line per failure, each naming the receiver, the error and how often it has thrown.
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> out;
        std::size_t at = 0;
        // Cuts the log at each newline and moves on to the character after it; text without a
        // closing newline would not be counted as a line.
        for (std::size_t nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(log.substr(at, nl - at));
        return out;
    }();
    ASSERT_EQ(lines.size(), 2u) << log;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find("\"grumpy\""), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("\"no\""), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(i == 0 ? "1 time" : "2 times"), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("stays connected"), std::string::npos) << lines[i];
    }
}

TEST_F(SignalTest, AButtonWhoseHandlerThrowsStillAnswersTheNextPress) {
    auto* roll = GameObject::create("ROLL")->add<Button>();
    auto* table = GameObject::create("table")->add<Counter>();
    roll->addListener(table, [table] {
        // Fails on the first press only, so the second press can show that both the button and
        // this handler still work.
        if (++table->calls == 1) throw std::runtime_error("sound device lost");
    });
    testing::internal::CaptureStderr();
    EXPECT_TRUE(runner.press("ROLL"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("sound device lost"), std::string::npos) << log;
    EXPECT_EQ(roll->listenerCount(), 1u);
    EXPECT_TRUE(runner.press("ROLL"));
    EXPECT_EQ(table->calls, 2);
}

TEST_F(SignalTest, ClonedButtonsStartWithoutTheTemplatesHandlers) {
    auto* tmpl = GameObject::create("template");
    auto* b = tmpl->add<Button>();
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    GameObject* copy = tmpl->clone();
    // The connections stay with the template: the copy has none, and clicking it must not reach a
    // handler connected to the original.
    EXPECT_EQ(copy->get<Button>()->listenerCount(), 0u);
    copy->get<Button>()->click();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->listenerCount(), 1u);
}

TEST_F(SignalTest, SceneChangedListenersEndWithTheirObjectOrToken) {
    engine.scenes.registerScene("A", [](Scene&) {});
    engine.scenes.registerScene("B", [](Scene&) {});
    std::vector<std::string> got;
    {
        // Without a receiver the connection lasts as long as the returned token, here until the
        // block closes, so the later switch to B is not logged.
        auto token = engine.scenes.onActiveSceneChanged([&](const std::string&, const std::string& to) {
            got.push_back("token:" + to);
        });
        engine.scenes.loadScene("A");
        runner.step(1);
    }
    auto* listener = GameObject::create("listener")->add<Counter>();  // lives in scene A
    // With a receiver the result can be dropped, since the connection lives as long as the object.
    // Scene A's objects are destroyed before the change to B is announced, so this handler never
    // runs and never reads the name of a freed object.
    engine.scenes.onActiveSceneChanged(listener, [listener, &got](const std::string&, const std::string& to) {
        got.push_back("object:" + to + ":" + listener->gameObject()->name);
    });
    auto* kept = GameObject::create("kept")->add<Counter>();
    // Taken out of scene A, this receiver survives the switch, and its handler is the only one
    // left to report B.
    engine.dontDestroyOnLoad(kept->gameObject());
    engine.scenes.onActiveSceneChanged(kept, [kept, &got](const std::string&, const std::string& to) {
        got.push_back("kept:" + to + ":" + kept->gameObject()->name);
    });
    engine.scenes.loadScene("B");
    runner.step(1);
    EXPECT_EQ(got, (std::vector<std::string>{"token:A", "kept:B:kept"}));
}

}  // namespace

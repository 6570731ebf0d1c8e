// Frame tasks: deadlines, clocks, order, stopping and ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runner.h"

using namespace bs::engine;

namespace {

// Runs coroutine tasks owned by a behaviour and steps simulated frames of 0.1 s, so waits end on
// predictable frames. A started task runs at once up to its first wait, and the scheduler resumes
// it on later frames until it finishes, is stopped, or its owner is hidden or destroyed. Tasks
// report through a shared log, whose order is what the tests compare.
struct Holder : Behaviour<Holder> {};

struct TaskTest : ::testing::Test {
    Engine engine;
    Runner runner{engine, Runner::Mode::Simulated, 0.1};
    std::vector<std::string> log;
    // Initialised last, since creating an object needs the engine above to exist.
    Holder* holder = GameObject::create("holder")->add<Holder>();
};

// The text is taken by value because the coroutine outlives the call: a reference to a temporary
// string would dangle after the first wait. The log stays a reference, so it must outlive the
// task.
Task waitThenLog(double seconds, std::vector<std::string>& log, std::string what) {
    co_await WaitSeconds{seconds};
    log.push_back(std::move(what));
}

TEST_F(TaskTest, WaitEndsOnTheFirstFrameAtOrPastItsDeadline) {
    holder->startTask(waitThenLog(1.5, log, "done"));
    runner.step(14);  // 1.4 s
    EXPECT_TRUE(log.empty());
    runner.step(1);  // 1.5 s
    EXPECT_EQ(log, std::vector<std::string>{"done"});
}

TEST_F(TaskTest, RealTimeWaitsIgnoreTheTimeScale) {
    std::vector<std::string> events;
    holder->startTask(waitThenLog(1.0, events, "game"));
    // The lambda object dies at the end of this statement while its coroutine lives on, so what it
    // needs comes in as parameters, which the coroutine frame keeps; captures would dangle.
    holder->startTask([](std::vector<std::string>& e) -> Task {
        co_await WaitRealSeconds{1.0};
        e.push_back("real");
    }(events));
    engine.clock.setTimeScale(0);
    // Twenty frames are 2 s of real time but no game time, so only the real-time wait of 1 s ends.
    runner.step(20);
    EXPECT_EQ(events, std::vector<std::string>{"real"});
    engine.clock.setTimeScale(1);
    runner.step(10);
    EXPECT_EQ(events, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TaskTest, TasksResumeInStartOrderAndChildrenRunInline) {
    auto child = [](std::vector<std::string>& l) -> Task {
        l.push_back("child-start");
        co_await NextFrame{};
        l.push_back("child-end");
    };
    auto parent = [&](std::vector<std::string>& l) -> Task {
        l.push_back("parent-start");
        co_await child(l);
        l.push_back("parent-end");
    };
    holder->startTask(parent(log));
    holder->startTask([](std::vector<std::string>& l) -> Task {
        l.push_back("second-start");
        co_await NextFrame{};
        l.push_back("second-next");
    }(log));
    // No frame has run yet: both tasks, and the child awaited by the first, got here inside
    // startTask.
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start", "second-start"}));
    // The parent continues in the same frame its child ends, ahead of the task that was started
    // second.
    runner.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start", "second-start", "child-end",
                                             "parent-end", "second-next"}));
}

TEST_F(TaskTest, StoppingIsSafeBeforeDuringAfterAndTwice) {
    TaskHandle waiting = holder->startTask(waitThenLog(1.0, log, "waiting"));
    TaskHandle finished = holder->startTask([]() -> Task { co_return; }());
    EXPECT_FALSE(finished.running());
    finished.stop();
    runner.step(2);
    waiting.stop();
    waiting.stop();
    runner.step(20);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.scheduler.count(), 0u);

    // A task that stops itself ends at its next wait.
    TaskHandle self;
    // The handle is passed by reference because it is assigned only when startTask returns. The
    // first wait holds the task back until then, so it stops itself through a valid handle.
    self = holder->startTask([](TaskHandle& me, std::vector<std::string>& l) -> Task {
        co_await NextFrame{};
        me.stop();
        l.push_back("after-stop");
        co_await NextFrame{};
        l.push_back("never");
    }(self, log));
    runner.step(3);
    EXPECT_EQ(log, std::vector<std::string>{"after-stop"});
}

TEST_F(TaskTest, DestroyingTheOwnerEndsItsTasks) {
    struct Counter : Behaviour<Counter> {
        int* ticks = nullptr;
    };
    int ticks = 0;
    auto* counter = GameObject::create("counter")->add<Counter>();
    counter->ticks = &ticks;
    counter->startTask([](int* t) -> Task {
        while (true) {
            co_await NextFrame{};
            ++*t;
        }
    }(&ticks));
    runner.step(3);
    EXPECT_EQ(ticks, 3);
    destroy(counter->gameObject());
    runner.step(5);
    EXPECT_EQ(ticks, 4);  // the frame of the destroy still ran it; none after
    EXPECT_EQ(engine.scheduler.count(), 0u);
}

TEST_F(TaskTest, HidingAnObjectStopsItsTasks) {
    holder->startTask(waitThenLog(0.5, log, "shown"));
    holder->gameObject()->setActive(false);
    runner.step(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(TaskTest, WaitUntilAndWaitForAnotherTask) {
    bool flag = false;
    TaskHandle other = holder->startTask(waitThenLog(0.3, log, "other"));
    holder->startTask([](bool& f, TaskHandle o, std::vector<std::string>& l) -> Task {
        // The condition holds only a reference, so flag must stay alive while the task waits.
        co_await WaitUntil{[&f] { return f; }};
        l.push_back("flag");
        co_await WaitFor(o);
        l.push_back("after-other");
    }(flag, other, log));
    runner.step(5);
    EXPECT_EQ(log, std::vector<std::string>{"other"});
    flag = true;
    // The other task ended long before, at about 0.3 s, so waiting for it now must not block.
    runner.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"other", "flag", "after-other"}));
}

}  // namespace

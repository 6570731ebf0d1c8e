// The run loop: a platform that owns its loop drives one frame at a time between its input
// and its drawing; stalls are held to a short frame; quitting or the platform stopping ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/run_loop.h"

using namespace bs::engine;

namespace {

struct Ticker : Behaviour<Ticker> {
    std::vector<std::string>* log = nullptr;
    void update() override { log->push_back("update"); }
};

// Stands in for a browser page: it calls the loop back itself and says when it is closed.
struct PageHost : FrameHost {
    std::vector<std::string> log;
    bool closed = false;
    void beginFrame(Engine&) override { log.push_back("input"); }
    void endFrame(Engine& e) override { log.push_back("draw@" + std::to_string(e.clock.frameCount())); }
    bool keepRunning() const override { return !closed; }
};

TEST(RunLoopTest, APlatformThatOwnsTheLoopDrivesOneFrameAtATime) {
    Engine engine;
    engine.setSimulated(false);
    PageHost page;
    RunLoop loop(engine, page);
    GameObject::create("ticker")->add<Ticker>()->log = &page.log;

    EXPECT_TRUE(loop.frame(1.0 / 60));
    EXPECT_TRUE(loop.frame(5.0));  // the tab was hidden for five seconds
    EXPECT_EQ(page.log, (std::vector<std::string>{"input", "update", "draw@1", "input", "update", "draw@2"}));
    EXPECT_NEAR(engine.clock.realTime(), 1.0 / 60 + RunLoop::kMaxFrameSeconds, 1e-9);

    page.closed = true;
    EXPECT_FALSE(loop.frame(0.01));
    EXPECT_EQ(loop.frames(), 2);

    page.closed = false;
    engine.requestQuit();
    EXPECT_TRUE(loop.over());
    loop.run();  // returns at once: the game has quit
    EXPECT_EQ(loop.frames(), 2);
}

}  // namespace

// Real HTTP on loopback through CurlHttp, and the simulated clock waiting for replies.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/runner.h"
#include "platform/curl/curl_http.h"
#include "support/echo_server.h"

using namespace bs;

namespace {

using testfiles::EchoServer;

TEST(CurlHttpTest, RepliesArriveOnTheMainThreadWithinTheNextSimulatedFrame) {
    EchoServer server;
    engine::Engine engine;
    engine::Runner runner(engine, engine::Runner::Mode::Simulated, 1.0);  // one second per frame
    platform::CurlHttp http;
    const auto mainThread = std::this_thread::get_id();

    std::string body;
    long status = 0;
    std::int64_t frameOfReply = -1;
    bool onMain = false;
    http.send({"POST", server.url("/echo"), "{}", {{"Content-Type", "application/json"}}, 5.0},
              [&](const engine::HttpResponse& r) {
                  body = r.body;
                  status = r.status;
                  frameOfReply = engine.clock.frameCount();
                  onMain = std::this_thread::get_id() == mainThread;
              });
    runner.step(1);
    // The frame waited for the reply instead of letting game time run past it.
    EXPECT_EQ(frameOfReply, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "POST /echo HTTP/1.1");
}

TEST(CurlHttpTest, FailuresAreReportedNotRaised) {
    EchoServer server;
    engine::Engine engine;
    engine::Runner runner(engine);
    platform::CurlHttp http;
    engine::HttpResponse missing, refused;
    http.send({"GET", server.url("/missing"), "", {}, 5.0}, [&](const engine::HttpResponse& r) { missing = r; });
    // Port 1 on loopback has no listener: the connection is refused at once.
    http.send({"GET", "http://127.0.0.1:1/", "", {}, 5.0}, [&](const engine::HttpResponse& r) { refused = r; });
    runner.step(1);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(refused.ok());
}

}  // namespace

namespace {

// A reply goes to the queue of the engine that sent the request, even once another engine has
// become current; a reply for an engine that has gone is dropped.
TEST(CurlHttpTest, RepliesGoToTheEngineThatSentTheRequest) {
    EchoServer server;
    auto http = std::make_unique<platform::CurlHttp>();
    auto first = std::make_unique<engine::Engine>();
    engine::Runner firstRunner(*first);
    std::string firstGot;
    http->send({"GET", server.url("/first"), "", {}, 5.0}, [&](const engine::HttpResponse& r) { firstGot = r.body; });
    {
        engine::Engine second;
        engine::Runner secondRunner(second);
        bool secondGot = false;
        http->send({"GET", server.url("/second"), "", {}, 5.0}, [&](const engine::HttpResponse&) { secondGot = true; });
        secondRunner.step(1);  // waits for its own request only
        EXPECT_TRUE(secondGot);
        ASSERT_TRUE(first->io.waitIdle(5));
        EXPECT_EQ(first->mainThread.pending(), 1u);
        EXPECT_EQ(second.io.pending(), 0);
    }
    // The second engine has gone; the first one's frame makes it current again.
    firstRunner.step(1);
    EXPECT_EQ(firstGot, "GET /first HTTP/1.1");

    bool late = false;
    http->send({"GET", server.url("/late"), "", {}, 5.0}, [&](const engine::HttpResponse&) { late = true; });
    engine::Engine third;
    engine::Runner thirdRunner(third);
    first.reset();
    http.reset();  // finishes the request: its reply finds its engine gone
    thirdRunner.step(1);
    EXPECT_FALSE(late);
    EXPECT_EQ(third.mainThread.pending(), 0u);
}

}  // namespace

// The headless WebSocket back end: no game server, reported on the main thread of the engine
// the socket was made for, and nothing delivered once the socket has gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runner.h"
#include "platform/headless/headless.h"

using namespace bs;

namespace {

// Gives the signals an owner to be connected with and turns what they report into text in one
// list, so that a test can check the order of events that come from different signals.
struct Listener : engine::Behaviour<Listener> {
    std::vector<std::string> heard;
};

TEST(HeadlessSocketTest, ConnectingReportsNoServerOnALaterFrame) {
    engine::Engine engine;
    engine::Runner runner(engine);
    platform::NoSockets sockets;
    auto* listener = engine::GameObject::create("listener")->add<Listener>();
    auto socket = sockets.create();
    socket->opened.connect(listener, [listener] { listener->heard.push_back("open"); });
    socket->failed.connect(listener, [listener](const std::string& e) { listener->heard.push_back("error: " + e); });
    socket->closed.connect(listener, [listener](int code, const std::string&) {
        listener->heard.push_back("closed " + std::to_string(code));
    });
    socket->connect("ws://127.0.0.1:5566");
    EXPECT_TRUE(listener->heard.empty());  // nothing runs inside connect
    runner.step(1);
    // One frame delivers both events, and their order is part of the check: the failure with its
    // address comes first, then the close with 1006.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{
                                   "error: no game server can be reached from this device: ws://127.0.0.1:5566",
                                   "closed 1006"}));
    EXPECT_NE(socket->state(), engine::WebSocket::State::Open);
    EXPECT_EQ(engine.io.pending(), 0);

    // Emptied so that the next comparison sees only what the early send reports.
    listener->heard.clear();
    socket->send("{}<EOF>");
    runner.step(1);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"error: the connection is not open"});
}

TEST(HeadlessSocketTest, NothingIsDeliveredOnceTheSocketHasGone) {
    engine::Engine engine;
    engine::Runner runner(engine);
    platform::NoSockets sockets;
    int events = 0;
    auto socket = sockets.create(engine.delivery());
    // Connected without an owner, so the only thing that can keep this handler quiet is the end of
    // the socket itself.
    socket->failed.connectUnbound([&](const std::string&) { ++events; });
    socket->connect("ws://127.0.0.1:5566");
    // The socket goes before a frame has run, while the failure caused by connect is still
    // undelivered; two frames then give it every chance to turn up.
    socket.reset();
    runner.step(2);
    EXPECT_EQ(events, 0);
}

}  // namespace

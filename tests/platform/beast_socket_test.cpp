// WebSockets on Beast against a real server on loopback: events on the main thread through the
// engine's queue, whole messages however they were framed, closes, failures, and a simulated
// clock that waits for a connect but not for an open socket with nothing to say.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/runner.h"
#include "platform/beast/beast_websocket.h"
#include "support/ws_echo_server.h"

using namespace bs;

namespace {

struct Client : engine::Behaviour<Client> {
    std::vector<std::string> heard;
    std::thread::id thread;
};

struct BeastSocketTest : ::testing::Test {
    testfiles::WsEchoServer server;
    engine::Engine engine;
    engine::Runner runner{engine};
    platform::BeastWebSockets sockets;
    Client* client = engine::GameObject::create("client")->add<Client>();
    std::unique_ptr<engine::WebSocket> socket = sockets.create();

    BeastSocketTest() {
        socket->opened.connect(client, [this] {
            client->heard.push_back("open");
            client->thread = std::this_thread::get_id();
        });
        socket->received.connect(client, [this](const std::string& m) {
            client->heard.push_back(m.size() > 20 ? std::to_string(m.size()) + " bytes" : m);
        });
        socket->failed.connect(client, [this](const std::string& e) { client->heard.push_back("error: " + e); });
        socket->closed.connect(client, [this](int code, const std::string& reason) {
            client->heard.push_back("closed " + std::to_string(code) + " " + reason);
        });
    }
    // The next `count` events from the socket's threads, then one frame to deliver them.
    void deliver(std::size_t count) {
        ASSERT_TRUE(engine.mainThread.waitForWork(count, 10)) << "no answer from the server";
        runner.step(1);
    }
    void openSocket() {
        socket->connect(server.url());
        runner.step(1);  // the simulated frame waited for the connect's outcome
        ASSERT_EQ(client->heard, std::vector<std::string>{"open"});
        client->heard.clear();
    }
};

TEST_F(BeastSocketTest, MessagesGoOutWholeAndAnswersArriveOnTheMainThread) {
    openSocket();
    EXPECT_EQ(client->thread, std::this_thread::get_id());
    EXPECT_EQ(socket->state(), engine::WebSocket::State::Open);
    socket->send("{\"type\":\"ping\"}<EOF>");
    socket->send("second<EOF>");
    deliver(2);
    EXPECT_EQ(client->heard, (std::vector<std::string>{"{\"type\":\"ping\"}<EOF>", "second<EOF>"}));
    EXPECT_EQ(server.received(), (std::vector<std::string>{"{\"type\":\"ping\"}<EOF>", "second<EOF>"}));
}

TEST_F(BeastSocketTest, AFragmentedMessageArrivesOnceAndTwoMessagesInOneFrame) {
    openSocket();
    socket->send("split");
    deliver(1);
    EXPECT_EQ(client->heard, std::vector<std::string>{"10000 bytes"});
    client->heard.clear();
    socket->send("twice");
    deliver(2);
    EXPECT_EQ(client->heard, (std::vector<std::string>{"one", "two"}));
}

TEST_F(BeastSocketTest, AnOpenSocketWithNothingToSayHoldsNoFrameUp) {
    openSocket();
    EXPECT_EQ(engine.io.pending(), 0);
    runner.advance(60);  // a minute of frames, none of them waiting on the network
    EXPECT_TRUE(client->heard.empty());
    EXPECT_EQ(socket->state(), engine::WebSocket::State::Open);
}

TEST_F(BeastSocketTest, ClosesFromEitherSideAreReported) {
    openSocket();
    socket->send("bye");
    deliver(1);
    EXPECT_EQ(client->heard, std::vector<std::string>{"closed 1000 done"});
    EXPECT_EQ(socket->state(), engine::WebSocket::State::Closed);

    auto mine = sockets.create();
    std::vector<int> codes;
    mine->closed.connect(client, [&](int code, const std::string&) { codes.push_back(code); });
    mine->connect(server.url());
    runner.step(1);
    mine->close();
    ASSERT_TRUE(engine.mainThread.waitForWork(1, 10));
    runner.step(1);
    EXPECT_EQ(codes, std::vector<int>{1000});
}

TEST_F(BeastSocketTest, NoServerAndSendsBeforeOpenFailAndAreReported) {
    // Sent before any connection: lost, and said so.
    socket->send("too early");
    deliver(1);
    EXPECT_EQ(client->heard, std::vector<std::string>{"error: the connection is not open"});
    client->heard.clear();

    // A port with nobody listening: the simulated frame waits for the refusal.
    std::string nobody;
    {
        testfiles::WsEchoServer gone;
        nobody = gone.url();
    }
    socket->connect(nobody);
    runner.step(1);
    ASSERT_EQ(client->heard.size(), 2u);
    EXPECT_EQ(client->heard[0].rfind("error: the game server could not be reached", 0), 0u) << client->heard[0];
    EXPECT_EQ(client->heard[1], "closed 1006 ");
    EXPECT_EQ(engine.io.pending(), 0);
}

TEST_F(BeastSocketTest, ASocketDestroyedWhileOpenDeliversNothingMore) {
    openSocket();
    socket->send("twice");
    socket.reset();  // joins its loops; anything they posted is dropped
    runner.step(2);
    EXPECT_TRUE(client->heard.empty());
}

}  // namespace

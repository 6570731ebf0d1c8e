// The speech service's bounds over real loopback connections: one shared copy of a phrase
// for every answer, a cap on open connections, and a bounded render queue.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "speech/speech_client.h"
#include "speech_http.h"
#include "speech_server.h"

namespace bs::speech {
namespace {

using testing::Connection;
using testing::Reply;

std::unique_ptr<SpeechServer> startServer(std::size_t maxConnections, std::size_t renderQueue) {
    SpeechServerSettings settings;
    settings.port = 0;
    settings.maxConnections = maxConnections;
    settings.renderQueue = renderQueue;
    auto server = std::make_unique<SpeechServer>(settings, nullptr);
    EXPECT_EQ(server->start(), "");
    return server;
}

TEST(SpeechLimitsTest, EveryAnswerSharesTheOneRenderedCopy) {
    const auto rendering = std::make_shared<const std::string>(200 * 1024, 'm');
    std::vector<Response> answers;
    for (int i = 0; i < 100; ++i) answers.push_back(audioResponse(rendering, 11, true));
    for (const Response& answer : answers) {
        EXPECT_EQ(answer.body().get(), rendering.get());
        EXPECT_EQ(answer[http::field::content_length], std::to_string(200 * 1024));
    }
    EXPECT_EQ(rendering.use_count(), 101);
}

// Lets the server catch up with connections the test has just opened or written to.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 10000; ++i) {
        if (condition()) return true;
        std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

TEST(SpeechLimitsTest, AtTheCapTheConnectionWaitingLongestForAHeaderMakesRoom) {
    const auto server = startServer(3, 16);
    std::vector<std::unique_ptr<Connection>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<Connection>(server->port()));
        // An answer means the server has taken the connection; it then waits for the next request.
        ASSERT_EQ(open.back()->send(http::verb::get, "/nowhere").status, 404u);
    }
    ASSERT_TRUE(eventually([&] { return server->loadStats().waitingConnections == 3; }));

    // The newcomer is served; a connection idle the longest was let go for it.
    Connection extra(server->port());
    EXPECT_EQ(extra.send(http::verb::get, "/translate_tts?q=hi").status, 200u);
    EXPECT_EQ(server->loadStats().droppedConnections, 1u);
    EXPECT_EQ(server->loadStats().refusedConnections, 0u);
    // One of the three idle ones (which, the order of the server's threads decides) was let go.
    int gone = 0;
    for (auto& connection : open) {
        try {
            EXPECT_EQ(connection->send(http::verb::get, "/nowhere").status, 404u);
        } catch (const boost::system::system_error&) {
            ++gone;
        }
    }
    EXPECT_EQ(gone, 1);
}

TEST(SpeechLimitsTest, AtTheCapWithEveryConnectionBusyANewOneIsRefusedAtOnce) {
    const auto server = startServer(3, 16);
    // Each has sent a header and is still sending its body: busy, not to be let go.
    std::vector<std::unique_ptr<Connection>> busy;
    for (int i = 0; i < 3; ++i) {
        busy.push_back(std::make_unique<Connection>(server->port()));
        busy.back()->writeRaw("POST /translate_tts HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nabc");
    }
    ASSERT_TRUE(eventually([&] {
        const auto stats = server->loadStats();
        return stats.openConnections == 3 && stats.waitingConnections == 0;
    }));

    Connection extra(server->port());
    const Reply refused = extra.readReply();
    EXPECT_EQ(refused.status, 503u);
    EXPECT_EQ(refused.retryAfter, "1");
    EXPECT_NE(refused.body.find("too many connections"), std::string::npos) << refused.body;
    EXPECT_EQ(server->loadStats().refusedConnections, 1u);

    // A place that frees up is given again.
    busy.pop_back();
    ASSERT_TRUE(eventually([&] { return server->loadStats().openConnections == 2; }));
    Connection next(server->port());
    EXPECT_EQ(next.send(http::verb::get, "/translate_tts?q=hi").status, 200u);
}

TEST(SpeechLimitsTest, NewPhrasesBeyondTheRenderQueueGet503WithRetryAfter) {
    const auto server = startServer(64, 2);
    std::vector<std::unique_ptr<Connection>> clients;
    for (int i = 0; i < 10; ++i) {
        clients.push_back(std::make_unique<Connection>(server->port()));
        ASSERT_EQ(clients.back()->send(http::verb::get, "/nowhere").status, 404u);
    }
    // Ten new phrases at once: the speech engine takes them one at a time.
    auto target = [](int i) {
        return "/translate_tts?q=the+point+is+" + std::to_string(i) + "+and+the+shooter+is+still+rolling+the+dice";
    };
    for (int i = 0; i < 10; ++i) clients[static_cast<std::size_t>(i)]->write(http::verb::get, target(i));
    int rendered = 0, busy = 0;
    std::vector<int> refused;
    for (int i = 0; i < 10; ++i) {
        const Reply reply = clients[static_cast<std::size_t>(i)]->readReply();
        if (reply.status == 200u) {
            ++rendered;
        } else {
            ASSERT_EQ(reply.status, 503u) << reply.body;
            EXPECT_EQ(reply.retryAfter, "1");
            ++busy;
            refused.push_back(i);
        }
    }
    EXPECT_GE(rendered, 2);
    EXPECT_GE(busy, 1) << "ten phrases at once cannot all wait for the speech engine";
    EXPECT_EQ(server->loadStats().busyAnswers, static_cast<std::uint64_t>(busy));
    // Asked again later, a refused phrase is rendered.
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(clients[0]->send(http::verb::get, target(refused.front())).status, 200u);
}

}  // namespace
}  // namespace bs::speech

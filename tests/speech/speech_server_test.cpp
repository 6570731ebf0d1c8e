// The speech service over real loopback HTTP: audio answers, refusals, the cache, stopping.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "speech/speech_client.h"
#include "speech_server.h"
#include "table/roll/speech_phrases.h"
#include "table/roll/speech_request.h"

namespace bs::speech {
namespace {

using testing::DecodedAudio;
using testing::Reply;

// GoogleTest builds a new fixture for each test, so every test has its own running server, and the
// rendering and cache counts it checks start from zero.
class SpeechServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpeechServerSettings settings;
        // Port 0 lets the system pick a free port, so a test never collides with a service already
        // running. The real number is known only after start(), through port().
        settings.port = 0;
        server_ = std::make_unique<SpeechServer>(settings, [this](const std::string& line) {
            // The lock keeps a line being added here from colliding with log() copying the list on
            // the test's thread.
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
        });
        // start() returns its error as text, empty on success. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so no test talks to a server that did not come up.
        ASSERT_EQ(server_->start(), "");
        ASSERT_NE(server_->port(), 0);
    }

    Reply get(const std::string& target) { return testing::get(server_->port(), target); }

    std::vector<std::string> log() {
        // The copy is made under the lock, so callers can walk the lines without holding it.
        std::lock_guard lock(logMutex_);
        return log_;
    }

    // The server goes first, since its last log line is written while it stops.
    std::mutex logMutex_;
    std::vector<std::string> log_;
    std::unique_ptr<SpeechServer> server_;
};

std::string targetOf(const std::string& url) { return url.substr(url.find("/translate_tts")); }

TEST_F(SpeechServerTest, RendersACallOutAsRealMpegAudio) {
    // Phrase and URL come from the game's own code, so this test fails if the client's request and
    // the server's parsing drift apart.
    const std::string phrase = CrapsTextToSpeechCases::CallSpeakText(5, 6, true, 0);
    const Reply reply = get(targetOf(buildSpeechUrl(kDefaultSpeechHost, "en-US", phrase)));
    ASSERT_EQ(reply.status, 200u) << reply.body;
    EXPECT_EQ(reply.contentType, "audio/mpeg");

    const DecodedAudio audio = testing::decodeMpeg(reply.body);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_EQ(audio.channels, 1);
    EXPECT_GE(audio.rate, 16000);
    // "there coming out 11 yo 11, pay the line" takes a few seconds to say, not a blip.
    EXPECT_GT(audio.seconds(), 1.0);
    EXPECT_LT(audio.seconds(), 15.0);
}

TEST_F(SpeechServerTest, SpeaksEveryLanguageOfTheGame) {
    // Besides the full tags, the server has to take a bare language, and "ID" in upper case.
    for (const char* tag : {"en-US", "vi-VN", "id-ID", "en", "vi", "ID"}) {
        const Reply reply = get("/translate_tts?ie=UTF-8&tl=" + std::string(tag) + "&client=tw-ob&q=xin+chao");
        ASSERT_EQ(reply.status, 200u) << tag << ": " << reply.body;
        const DecodedAudio audio = testing::decodeMpeg(reply.body);
        EXPECT_TRUE(audio.ok && audio.seconds() > 0.2) << tag << ": " << audio.error;
    }
    // Three voices, six tags: the plain forms share the renderings of the full tags.
    EXPECT_EQ(server_->renderings(), 3u);
}

TEST_F(SpeechServerTest, RefusesBadQueriesWithAClearReason) {
    // One character over the limit of 200, so the test pins the exact boundary.
    const std::string tooLong(201, 'a');
    // The three escape cases fail at different stages: %zz is not hex, %FF%FE decodes to bytes
    // that are not UTF-8, and %00 decodes to a valid character that is refused all the same.
    const struct {
        std::string query;
        const char* reason;
    } cases[] = {
        {"ie=UTF-8&tl=en-US&client=tw-ob", "Missing query key \"q\""},
        {"ie=UTF-8&tl=en-US&client=tw-ob&q=", "Empty \"q\""},
        {"tl=en-US&q=" + tooLong, "too long: 201 characters, at most 200"},
        {"tl=fr-FR&q=bonjour", "Unknown language"},
        {"tl=en-US&q=100%zz", "malformed percent-escape"},
        {"tl=en-US&q=%FF%FE", "not valid UTF-8"},
        {"tl=en-US&q=a%00b", "NUL"},
        {"ie=ISO-8859-1&tl=en-US&q=hi", "only UTF-8"},
    };
    for (const auto& c : cases) {
        const Reply reply = get("/translate_tts?" + c.query);
        EXPECT_EQ(reply.status, 400u) << c.query;
        EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8");
        EXPECT_NE(reply.body.find(c.reason), std::string::npos) << c.query << " -> " << reply.body;
    }
    // The count stays at zero because a bad query is turned away before anything is rendered.
    EXPECT_EQ(server_->renderings(), 0u);

    // The limit counts characters, not bytes: 200 two-byte letters are fine.
    std::string longest;
    // Each %C3%A9 is one letter, so the text is 200 characters but 400 bytes decoded and 1200 in
    // the URL. A limit on either byte count would refuse it.
    for (int i = 0; i < 200; ++i) longest += "%C3%A9";
    EXPECT_EQ(get("/translate_tts?tl=en-US&q=" + longest).status, 200u);
}

TEST_F(SpeechServerTest, AnswersOtherPathsAndMethodsWithTheirStatus) {
    EXPECT_EQ(get("/").status, 404u);
    // The path has to match as a whole; starting with /translate_tts is not enough.
    EXPECT_EQ(get("/translate_tts/extra?q=hi").status, 404u);
    EXPECT_EQ(get("/other?q=hi").status, 404u);

    // One connection carries all the requests below, so a server that hung up after a 405 would
    // fail the next send.
    testing::Connection connection(server_->port());
    for (const auto method : {testing::http::verb::post, testing::http::verb::put, testing::http::verb::delete_}) {
        const Reply reply = connection.send(method, "/translate_tts?q=hi");
        EXPECT_EQ(reply.status, 405u);
        EXPECT_EQ(reply.allow, "GET");
    }
    // The connection survived the refusals and still serves speech.
    EXPECT_EQ(connection.send(testing::http::verb::get, "/translate_tts?q=hi").status, 200u);
}

TEST_F(SpeechServerTest, MalformedHttpGetsA400) {
    testing::Connection connection(server_->port());
    // The Host line lacks its colon, which makes the header unparsable although the request line
    // is fine.
    const Reply reply = connection.sendRaw("GET /translate_tts?q=hi HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n");
    EXPECT_EQ(reply.status, 400u);
}

TEST_F(SpeechServerTest, ServesARepeatedPhraseFromTheCache) {
    const Reply first = get("/translate_tts?ie=UTF-8&tl=en-US&client=tw-ob&q=YOU.%20WIN%21");
    ASSERT_EQ(first.status, 200u);
    EXPECT_EQ(server_->renderings(), 1u);

    // '+' and %20 both decode to a space, so this is the same phrase.
    const Reply second = get("/translate_tts?ie=UTF-8&tl=en-US&client=tw-ob&q=YOU.+WIN%21");
    ASSERT_EQ(second.status, 200u);
    // Equal bytes alone would not prove a cache hit, since a second rendering might match; the
    // unchanged rendering count does.
    EXPECT_EQ(second.body, first.body);
    EXPECT_EQ(server_->renderings(), 1u);
    EXPECT_EQ(server_->cacheStats().hits, 1u);
    EXPECT_EQ(server_->cacheStats().entries, 1u);

    // Another language is another rendering.
    ASSERT_EQ(get("/translate_tts?tl=vi-VN&q=YOU.%20WIN%21").status, 200u);
    EXPECT_EQ(server_->renderings(), 2u);
    // The first English request and the Vietnamese one missed, and the '+' spelling hit: two
    // misses and one hit in all.
    EXPECT_EQ(server_->cacheStats().misses, 2u);
}

TEST_F(SpeechServerTest, RendersRequestsThatArriveTogether) {
    // The speech engine is not thread-safe: requests at once must queue for it, not crash.
    std::vector<Reply> replies(8);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own element and the vector never grows, so the replies need no lock.
        clients.emplace_back([this, i, &replies] {
            replies[i] = testing::get(server_->port(), "/translate_tts?tl=en-US&q=shooting+for+the+" + std::to_string(i));
        });
    }
    // All threads have to be joined before the replies are read below.
    for (auto& client : clients) client.join();
    for (const Reply& reply : replies) {
        ASSERT_EQ(reply.status, 200u) << reply.body;
        EXPECT_TRUE(testing::decodeMpeg(reply.body).ok);
    }
    // The number at the end makes the eight phrases differ, so none can be answered from the
    // cache.
    EXPECT_EQ(server_->renderings(), replies.size());
}

TEST_F(SpeechServerTest, LogsOneLinePerRequest) {
    get("/translate_tts?q=hi");
    get("/translate_tts?q=hi");
    get("/nowhere");
    const auto lines = log();
    ASSERT_EQ(lines.size(), 4u);  // the listening line, then three requests
    EXPECT_NE(lines[1].find("\"GET /translate_tts?q=hi\" 200 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("audio/mpeg cache=miss"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("audio/mpeg cache=hit"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("\"GET /nowhere\" 404 "), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("text/plain"), std::string::npos) << lines[3];
}

TEST_F(SpeechServerTest, StopsCleanlyAndStartsAgain) {
    // Kept before stopping, because a restart on port 0 may get another port; get() asks for the
    // current one each time.
    const unsigned short oldPort = server_->port();
    server_->stop();
    // A repeated stop() has to be harmless.
    server_->stop();
    EXPECT_FALSE(server_->running());
    // Nothing listens on the old port any more, so connecting fails and the test client throws.
    EXPECT_THROW(testing::get(oldPort, "/translate_tts?q=hi"), boost::system::system_error);

    ASSERT_EQ(server_->start(), "");
    EXPECT_EQ(get("/translate_tts?q=hi").status, 200u);
}

TEST(SpeechServerStart, ReportsAPortThatIsTaken) {
    SpeechServerSettings settings;
    settings.port = 0;
    SpeechServer first(settings, nullptr);
    ASSERT_EQ(first.start(), "");
    // The first server still holds this port, so the second cannot bind it. start() has to return
    // that as text naming the address and port, and leave the server not running.
    settings.port = first.port();
    SpeechServer second(settings, nullptr);
    const std::string error = second.start();
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(first.port())), std::string::npos) << error;
    EXPECT_FALSE(second.running());
}

}  // namespace
}  // namespace bs::speech

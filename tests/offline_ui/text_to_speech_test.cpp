// The dealer's voice against the project's real speech service on loopback, through libcurl.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "offline_ui/ui_fixture.h"
#include "platform/curl/curl_http.h"
#include "speech_server.h"
#include "table/roll/speech_request.h"
#include "table/roll/text_to_speech.h"

namespace bs::uitest {
namespace {

using engine::GameObject;

// Runs the dealer's voice from dice to played clip, over real HTTP, and checks what happens when a
// step fails. A call-out is a task that picks a phrase, requests its audio, loads the answer and
// plays it only while it is still fresh. Tests start one with speak, wait for the task to end,
// then read the headless audio, the log and the server's count of renderings. The voice reaches
// the network through the global service pointer and the address setting, so a test can swap
// either before it speaks.
struct SpeechTest : UiTest {
    std::unique_ptr<speech::SpeechServer> server;
    std::unique_ptr<platform::CurlHttp> http;
    TextToSpeech* voice = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        speech::SpeechServerSettings settings;
        // Port 0 lets the system pick a free port, which is why the address setting is written
        // only after start.
        settings.port = 0;
        server = std::make_unique<speech::SpeechServer>(settings, [](const std::string&) {});
        ASSERT_EQ(server->start(), "");
        engine::Settings::set(TextToSpeech::kSpeechUrlSetting, "http://127.0.0.1:" + std::to_string(server->port()));
        http = std::make_unique<platform::CurlHttp>();
        engine::services().http = http.get();
        voice = GameObject::create("TextToSpeech")->add<TextToSpeech>();
        runner->step(1);
    }

    void TearDown() override {
        // The base goes first: it destroys the scene and clears the service pointer while http
        // still exists. The server is null if SetUp stopped before making it.
        UiTest::TearDown();
        http.reset();
        if (server) server->stop();
    }

    // startTask runs the call-out up to its first wait, so one with nothing to request has already
    // ended when this returns.
    engine::TaskHandle speak(int d1, int d2, bool comeOut, int marker) {
        return voice->startTask(voice->SpeakText(d1, d2, comeOut, marker));
    }
    bool waitFor(const engine::TaskHandle& call) {
        return runner->runUntil([&] { return !call.running(); }, 10);
    }
};

// A host on loopback that accepts every connection and never answers: it reads nothing and
// writes nothing, and lets go of the connections when the test ends.
class SilentHost {
public:
    SilentHost() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The system picks a free port here too; getsockname below reads back which one.
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread starts last, once the listener and port are set. Connections are kept in
        // held_ because closing one would tell the client that no answer is coming.
        acceptor_ = std::thread([this] {
            while (true) {
                const int connection = ::accept(listener_, nullptr, nullptr);
                if (connection < 0 || stopping_) {
                    if (connection >= 0) ::close(connection);
                    return;
                }
                held_.push_back(connection);
            }
        });
    }
    ~SilentHost() {
        // The flag is set before shutdown, which on Linux wakes the blocked accept. The join comes
        // before the closing, so that the thread is done with the listener and with held_, which
        // has no lock.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        ::close(listener_);
        for (int connection : held_) ::close(connection);
    }
    unsigned short port() const { return port_; }

private:
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<int> held_;
    std::thread acceptor_;
};

// The real HTTP client, noting the time-out of each request it sends.
class TimeoutNotingHttp final : public engine::HttpClient {
public:
    explicit TimeoutNotingHttp(engine::HttpClient& inner) : inner_(inner) {}
    void send(engine::HttpRequest request, std::function<void(const engine::HttpResponse&)> done) override {
        timeouts.push_back(request.timeoutSeconds);
        inner_.send(std::move(request), std::move(done));
    }
    std::vector<double> timeouts;

private:
    // Not owned; the wrapped client has to outlive this one.
    engine::HttpClient& inner_;
};

TEST_F(SpeechTest, AHostThatNeverAnswersHoldsTheRollNoLongerThanAnAnswerCouldBePlayed) {
    SilentHost host;
    engine::Settings::set(TextToSpeech::kSpeechUrlSetting, "http://127.0.0.1:" + std::to_string(host.port()));
    TimeoutNotingHttp noting(*http);
    engine::services().http = &noting;

    const engine::TaskHandle call = speak(3, 4, true, 0);
    ASSERT_TRUE(waitFor(call));
    ASSERT_EQ(noting.timeouts.size(), 1u);
    // An answer older than the freshness limit is not played, so waiting longer would only hold up
    // the roll.
    EXPECT_LE(noting.timeouts[0], kSpeechFreshnessSeconds);
    // libcurl takes a time-out of zero as no limit at all, hence the lower bound.
    EXPECT_GT(noting.timeouts[0], 0.0);
    EXPECT_FALSE(voice->hasClip());
    EXPECT_EQ(plays("stream"), 0);
    EXPECT_NE(logText().find("Text to speech response failed : "), std::string::npos) << logText();
    // noting is a local, so the global pointer goes back to the fixture's client before it is
    // destroyed.
    engine::services().http = http.get();
}

TEST_F(SpeechTest, RegistersWhenItsObjectStarts) { EXPECT_EQ(TextToSpeech::instance, voice); }

TEST_F(SpeechTest, ACallOutIsFetchedFromTheServiceAndPlayed) {
    const engine::TaskHandle call = speak(3, 3, true, 0);
    EXPECT_TRUE(call.running());
    ASSERT_TRUE(waitFor(call));
    EXPECT_TRUE(voice->hasClip());
    // Real MPEG audio of a few seconds is several kilobytes.
    EXPECT_GT(audio().lastStreamBytes, 1000u);
    EXPECT_EQ(plays("stream"), 1);
    EXPECT_EQ(server->renderings(), 1u);

    voice->StopAudio();
    EXPECT_TRUE(stopped("stream"));
}

TEST_F(SpeechTest, WithSoundsOffNothingIsRequestedAndTheRollGoesOnAtOnce) {
    LocalPlayer::isSoundEnabled(false);
    const engine::TaskHandle call = speak(5, 6, true, 0);
    EXPECT_FALSE(call.running());
    EXPECT_EQ(engine->io.pending(), 0);
    runner->step(2);
    EXPECT_EQ(server->renderings(), 0u);
    EXPECT_EQ(audio().lastStreamBytes, 0u);
    EXPECT_FALSE(voice->hasClip());
}

TEST_F(SpeechTest, AnAnswerArrivingThreeSecondsLateIsLoadedButNotPlayed) {
    const engine::TaskHandle call = speak(4, 5, false, 9);
    // One long frame: the answer is in hand only 3.2 seconds after the request.
    runner->step(1, 3.2);
    ASSERT_TRUE(waitFor(call));
    // The bytes did reach the audio side, so it was the answer's age that kept the clip from
    // playing.
    EXPECT_GT(audio().lastStreamBytes, 0u);
    EXPECT_EQ(plays("stream"), 0);
}

TEST_F(SpeechTest, ARollWithoutAPhraseSpeaksNothing) {
    // No die shows 0, so there is no phrase and the task ends before any request.
    const engine::TaskHandle call = speak(0, 3, true, 0);
    EXPECT_FALSE(call.running());
    EXPECT_EQ(engine->io.pending(), 0);
}

TEST_F(SpeechTest, AnUnreachableServiceIsOnlyLogged) {
    // The address setting still names the port, but nothing listens there now. TearDown will stop
    // the server a second time.
    server->stop();
    const engine::TaskHandle call = speak(6, 6, true, 0);
    ASSERT_TRUE(waitFor(call));
    EXPECT_FALSE(voice->hasClip());
    EXPECT_EQ(plays("stream"), 0);
    EXPECT_NE(logText().find("Text to speech response failed : "), std::string::npos);
}

// Goes straight to TexttoSpeech to send a text of its own instead of a roll's phrase. The "HTTP 4"
// looked for in the log matches any status in the 400s.
TEST_F(SpeechTest, ARefusedRequestIsOnlyLogged) {
    // The service refuses a text longer than it renders.
    const engine::TaskHandle call = voice->startTask(voice->TexttoSpeech(std::string(5000, 'a')));
    ASSERT_TRUE(waitFor(call));
    EXPECT_FALSE(voice->hasClip());
    EXPECT_NE(logText().find("Text to speech response failed : HTTP 4"), std::string::npos);
}

TEST_F(SpeechTest, TheCallOutEndsQuietlyWhenItsObjectGoesFirst) {
    const engine::TaskHandle call = speak(2, 2, true, 0);
    // The task has to end at once, with no frame in between; voice dangles from here on.
    engine::destroyImmediate(voice->gameObject());
    EXPECT_FALSE(call.running());
    EXPECT_EQ(TextToSpeech::instance, nullptr);
    // The request was already under way, so these frames give a late answer the chance to arrive.
    runner->step(3);
    EXPECT_EQ(plays("stream"), 0);
}

}  // namespace
}  // namespace bs::uitest

// The dealer's voice against the project's real speech service on loopback, through libcurl.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "offline_ui/ui_fixture.h"
#include "platform/curl/curl_http.h"
#include "speech_server.h"
#include "table/roll/text_to_speech.h"

namespace bs::uitest {
namespace {

using engine::GameObject;

struct SpeechTest : UiTest {
    std::unique_ptr<speech::SpeechServer> server;
    std::unique_ptr<platform::CurlHttp> http;
    TextToSpeech* voice = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        speech::SpeechServerSettings settings;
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
        UiTest::TearDown();
        http.reset();
        if (server) server->stop();
    }

    engine::TaskHandle speak(int d1, int d2, bool comeOut, int marker) {
        return voice->startTask(voice->SpeakText(d1, d2, comeOut, marker));
    }
    bool waitFor(const engine::TaskHandle& call) {
        return runner->runUntil([&] { return !call.running(); }, 10);
    }
};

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
    EXPECT_GT(audio().lastStreamBytes, 0u);
    EXPECT_EQ(plays("stream"), 0);
}

TEST_F(SpeechTest, ARollWithoutAPhraseSpeaksNothing) {
    const engine::TaskHandle call = speak(0, 3, true, 0);
    EXPECT_FALSE(call.running());
    EXPECT_EQ(engine->io.pending(), 0);
}

TEST_F(SpeechTest, AnUnreachableServiceIsOnlyLogged) {
    server->stop();
    const engine::TaskHandle call = speak(6, 6, true, 0);
    ASSERT_TRUE(waitFor(call));
    EXPECT_FALSE(voice->hasClip());
    EXPECT_EQ(plays("stream"), 0);
    EXPECT_NE(logText().find("Text to speech response failed : "), std::string::npos);
}

TEST_F(SpeechTest, ARefusedRequestIsOnlyLogged) {
    // The service refuses a text longer than it renders.
    const engine::TaskHandle call = voice->startTask(voice->TexttoSpeech(std::string(5000, 'a')));
    ASSERT_TRUE(waitFor(call));
    EXPECT_FALSE(voice->hasClip());
    EXPECT_NE(logText().find("Text to speech response failed : HTTP 4"), std::string::npos);
}

TEST_F(SpeechTest, TheCallOutEndsQuietlyWhenItsObjectGoesFirst) {
    const engine::TaskHandle call = speak(2, 2, true, 0);
    engine::destroyImmediate(voice->gameObject());
    EXPECT_FALSE(call.running());
    EXPECT_EQ(TextToSpeech::instance, nullptr);
    runner->step(3);
    EXPECT_EQ(plays("stream"), 0);
}

}  // namespace
}  // namespace bs::uitest

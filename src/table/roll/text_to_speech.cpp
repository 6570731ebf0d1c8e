// Speaking a call-out: the request, the wait for its answer and the freshness rule.
#include "table/roll/text_to_speech.h"

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/settings.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"
#include "table/roll/speech_phrases.h"
#include "table/roll/speech_request.h"

namespace bs {
namespace {

// The answer of one request, shared with the HTTP client's callback so that the callback
// stays safe when the call-out was abandoned before the answer came.
struct PendingReply {
    bool done = false;
    engine::HttpResponse response;
};

}  // namespace

void TextToSpeech::start() { instance = this; }

void TextToSpeech::onDestroy() {
    if (instance == this) instance = nullptr;
}

std::string TextToSpeech::speechHost() {
    return engine::Settings::get(kSpeechUrlSetting, kDefaultSpeechHost);
}

engine::Task TextToSpeech::SpeakText(int Dice1, int Dice2, bool ComeOut, int Marker) {
    co_await TexttoSpeech(CrapsTextToSpeechCases::CallSpeakText(Dice1, Dice2, ComeOut, Marker));
}

engine::Task TextToSpeech::TexttoSpeech(std::string speechtxt) {
    const auto url = speechRequestUrl(LocalPlayer::isSoundEnabled(), LocalPlayer::Languageindex(), speechtxt,
                                      speechHost());
    if (!url) co_return;
    co_await GetAudioClip(*url);
}

engine::Task TextToSpeech::GetAudioClip(std::string url) {
    engine::HttpClient* http = engine::services().http;
    if (!http) {
        CrapsGameVar::LogString(speechFailureLogLine("no HTTP client"));
        co_return;
    }
    const SpeechFetch fetch(engine::Time::time());
    auto pending = std::make_shared<PendingReply>();
    engine::HttpRequest request;
    request.url = url;
    request.headers.emplace_back("Accept", "audio/mpeg");
    request.timeoutSeconds = kSpeechRequestTimeoutSeconds;
    http->send(std::move(request), [pending](const engine::HttpResponse& response) {
        pending->response = response;
        pending->done = true;
    });
    // The frame holds `pending`; the condition only looks at it.
    co_await engine::WaitUntil{[reply = pending.get()] { return reply->done; }};

    const engine::HttpResponse& response = pending->response;
    const SpeechReplyDecision decision =
        fetch.onReply({response.status, response.error}, engine::Time::time());
    if (decision.action == SpeechReplyAction::LogFailure) {
        CrapsGameVar::LogString(decision.logLine);
        co_return;
    }
    engine::AudioDevice* audio = engine::services().audio;
    if (!audio) {
        CrapsGameVar::LogString(speechExceptionLogLine("no audio device"));
        co_return;
    }
    const std::vector<std::uint8_t> bytes(response.body.begin(), response.body.end());
    std::unique_ptr<engine::AudioSource> clip = bytes.empty() ? nullptr : audio->createStreamSource(bytes);
    if (!clip) {
        CrapsGameVar::LogString(speechExceptionLogLine("the answer is not MPEG audio"));
        co_return;
    }
    // A newer rendering replaces the older one; a late one is kept silent.
    if (source_.clip) source_.clip->stop();
    source_.clip = std::move(clip);
    if (decision.action == SpeechReplyAction::LoadAndPlay) source_.clip->play();
}

void TextToSpeech::StopAudio() {
    if (source_.clip) source_.clip->stop();
}

}  // namespace bs

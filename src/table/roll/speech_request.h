// The speech endpoint's request for one call-out and the rules that decide whether it is
// fetched and whether its answer is played. Pure: the table's speech component does the
// fetching and the playing, and asks these functions what to do.
//
// How the speech component uses this API, for one text `speechtxt`:
//   1. `auto url = speechRequestUrl(profile.isSoundEnabled, profile.Languageindex,
//                                   speechtxt, settings.speechHost);`
//      No URL means nothing is fetched and the call-out ends at once.
//   2. `SpeechFetch fetch(clock.time());` then send a GET of `*url` with a time-out of
//      kSpeechRequestTimeoutSeconds.
//   3. When the answer arrives: `auto d = fetch.onReply({status, error}, clock.time());`
//      - `SpeechReplyAction::LogFailure`: write `d.logLine` to the debug log and end;
//      - `LoadAndPlay`: put the audio into the speech source and play it;
//      - `LoadOnly`: put the audio into the source but keep it silent (it came too late).
//      If the audio cannot be decoded or played, log `speechExceptionLogLine(what)` and end.
// Both times must come from the same clock; the tables use game time, like every other
// timing of the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bs {

// The local speech service; the client's speech host setting starts with this value.
inline constexpr std::string_view kDefaultSpeechHost = "http://127.0.0.1:8091";
inline constexpr std::string_view kSpeechPath = "/translate_tts";
// An answer this many seconds or more after its request is not played.
inline constexpr double kSpeechFreshnessSeconds = 3.0;
// The request gives up when its answer could no longer be played: a host that accepts the
// connection and never answers must not hold the roll that awaits the call-out any longer.
inline constexpr double kSpeechRequestTimeoutSeconds = kSpeechFreshnessSeconds;
inline constexpr std::string_view kSpeechResponseFailedLog = "Text to speech response failed : ";
inline constexpr std::string_view kSpeechExceptionLog = "Exception in text to speech :";

// The language tag of the call-outs for the profile's `Languageindex`: 1 is "vi-VN",
// 2 is "id-ID", and every other value (unknown ones included) is "en-US".
std::string speechLanguageTag(int Languageindex);

// Percent-encodes every byte outside the unreserved characters A-Z, a-z, 0-9, '-', '.',
// '_' and '~' as %XX with upper-case hex digits. A space becomes "%20" (never '+'), and
// each byte of a UTF-8 sequence is encoded on its own.
std::string escapeUrlComponent(std::string_view text);

// host + "/translate_tts?ie=UTF-8&tl=" + tag + "&client=tw-ob&q=" + the escaped text.
// `host` is the scheme and authority, e.g. "http://127.0.0.1:8091", used as written except
// that trailing slashes are dropped.
std::string buildSpeechUrl(std::string_view host, std::string_view languageTag, std::string_view text);

// The URL to fetch for one call-out, or nothing when nothing is to be fetched: with sounds
// off, and for an empty text (a roll without a phrase has nothing to say).
std::optional<std::string> speechRequestUrl(bool isSoundEnabled, int Languageindex,
                                            std::string_view speechtxt, std::string_view host);

// What the HTTP client reported for the request. `status` is 0 when no HTTP status
// arrived; `error` is empty when the transport succeeded.
struct SpeechReply {
    long status = 0;
    std::string_view error;
};

enum class SpeechReplyAction {
    LogFailure,   // the request failed; log `logLine` and end
    LoadAndPlay,  // fresh audio: replace the speech clip and play it
    LoadOnly,     // late audio: replace the speech clip, do not play it
};

struct SpeechReplyDecision {
    SpeechReplyAction action = SpeechReplyAction::LogFailure;
    std::string logLine;  // only for LogFailure
};

// One fetch of a rendering, from its request time on.
class SpeechFetch {
public:
    explicit SpeechFetch(double requestTime) : requestTime_(requestTime) {}

    double requestTime() const { return requestTime_; }

    // True while less than kSpeechFreshnessSeconds have passed since the request.
    bool isFresh(double now) const { return now - requestTime_ < kSpeechFreshnessSeconds; }

    // The answer is a failure when the transport failed or the status is not 2xx (an error
    // page is not audio); otherwise it is loaded, and played only while fresh.
    SpeechReplyDecision onReply(const SpeechReply& reply, double arrivalTime) const;

private:
    double requestTime_;
};

// "Text to speech response failed : " followed by the error text.
std::string speechFailureLogLine(std::string_view error);
// "Exception in text to speech :" followed by what went wrong with the answer.
std::string speechExceptionLogLine(std::string_view what);

}  // namespace bs

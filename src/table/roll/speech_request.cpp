// Escaping and building the speech request, and the decisions on its answer.
#include "table/roll/speech_request.h"

#include "engine/services.h"

namespace bs {
// Turns a call-out into a request URL and later judges the answer, without fetching, playing or
// logging anything itself. speechRequestUrl picks the language tag here and passes it to
// buildSpeechUrl; SpeechFetch::onReply then sorts the answer into failed, playable or late.
std::string speechLanguageTag(int Languageindex) {
    switch (Languageindex) {
    case 1: return "vi-VN";
    case 2: return "id-ID";
    default: return "en-US";
    }
}

std::string escapeUrlComponent(std::string_view text) { return engine::encodeUrlComponent(text); }

// Trailing slashes go because kSpeechPath brings its own. Tag and text are escaped separately, so
// an '&' or '=' in the text cannot end the `q` value early.
std::string buildSpeechUrl(std::string_view host, std::string_view languageTag, std::string_view text) {
    while (!host.empty() && host.back() == '/') host.remove_suffix(1);
    std::string url(host);
    url += kSpeechPath;
    url += "?ie=UTF-8&tl=";
    url += escapeUrlComponent(languageTag);
    url += "&client=tw-ob&q=";
    url += escapeUrlComponent(text);
    return url;
}

std::optional<std::string> speechRequestUrl(bool isSoundEnabled, int Languageindex,
                                            std::string_view speechtxt, std::string_view host) {
    if (!isSoundEnabled || speechtxt.empty()) return std::nullopt;
    return buildSpeechUrl(host, speechLanguageTag(Languageindex), speechtxt);
}

// The transport error is checked first, as the status may then be 0 and say less. After that, an
// answer 2.9 seconds old is played, while one at exactly 3.0 is only loaded.
SpeechReplyDecision SpeechFetch::onReply(const SpeechReply& reply, double arrivalTime) const {
    if (!reply.error.empty()) return {SpeechReplyAction::LogFailure, speechFailureLogLine(reply.error)};
    if (reply.status < 200 || reply.status >= 300) {
        return {SpeechReplyAction::LogFailure, speechFailureLogLine("HTTP " + std::to_string(reply.status))};
    }
    return {isFresh(arrivalTime) ? SpeechReplyAction::LoadAndPlay : SpeechReplyAction::LoadOnly, {}};
}

std::string speechFailureLogLine(std::string_view error) {
    return std::string(kSpeechResponseFailedLog) + std::string(error);
}

std::string speechExceptionLogLine(std::string_view what) {
    return std::string(kSpeechExceptionLog) + std::string(what);
}

}  // namespace bs

// The HTTP face of the speech service: routing a request and shaping its answers.
#pragma once

#include <boost/beast/http.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "speech_query.h"

namespace bs::speech {

namespace http = boost::beast::http;
using Response = http::response<http::string_body>;

inline constexpr std::string_view kSpeechPath = "/translate_tts";

// Either an answer to send at once, or a job to render (or find in the cache).
struct Route {
    std::optional<SpeechJob> job;
    http::status status = http::status::ok;  // for an answer without a job
    std::string message;
};

// 404 for any path but "/translate_tts", 405 for any method but GET on it, 400 for a
// query that checkSpeechQuery refuses, otherwise the job.
Route routeRequest(http::verb method, std::string_view target, std::size_t maxTextChars);

// A plain-text answer; the message gets a final newline.
Response textResponse(http::status status, std::string_view message, unsigned version, bool keepAlive);

// A 200 with the MP3 stream as audio/mpeg.
Response audioResponse(const std::string& mp3, unsigned version, bool keepAlive);

// The target as it may appear in a log line: bytes outside printable ASCII as \xHH, cut
// to `limit` characters, so no request can write its own lines into the log.
std::string printableForLog(std::string_view text, std::size_t limit = 300);

}  // namespace bs::speech

// Checking a "/translate_tts" query and turning it into one rendering job.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bs::speech {

// The longest text that is rendered, in Unicode characters (code points). The dealer's
// longest call-out is under 100 characters; the limit keeps one request from holding the
// single speech engine for long.
inline constexpr std::size_t kDefaultMaxTextChars = 200;

struct SpeechJob {
    std::string voice;     // the speech engine's voice name
    std::string language;  // the language as asked, for the log
    std::string text;      // decoded UTF-8

    // The cache key: a rendering depends on the voice and the exact text only.
    std::string cacheKey() const { return voice + '\n' + text; }
};

struct SpeechQueryCheck {
    std::optional<SpeechJob> job;
    std::string error;  // the reason for a 400 when there is no job
};

// The voice for a "tl" language tag, ignoring case: "en-US" and "en" speak American
// English, "vi-VN" and "vi" Vietnamese, "id-ID" and "id" Indonesian. Nothing otherwise.
std::optional<std::string> voiceForLanguage(std::string_view tag);

// Checks the query keys: "ie" must be UTF-8 when given, "tl" a known language (American
// English when left out), "q" a non-empty UTF-8 text of at most `maxTextChars`
// characters without NUL. "client" is accepted and not used. For a repeated key the first
// value counts.
SpeechQueryCheck checkSpeechQuery(std::string_view query, std::size_t maxTextChars = kDefaultMaxTextChars);

// The number of code points of a valid UTF-8 text; nothing when it is not valid UTF-8
// (bad sequences, overlong forms, surrogates, values above U+10FFFF).
std::optional<std::size_t> utf8Length(std::string_view text);

}  // namespace bs::speech

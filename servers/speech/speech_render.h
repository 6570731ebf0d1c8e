// One phrase from text to MP3: the speech engine, then the encoder.
#pragma once

#include <string>

#include "speech_query.h"

namespace bs::speech {

struct RenderResult {
    std::string mp3;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

RenderResult renderPhrase(const SpeechJob& job);

}  // namespace bs::speech

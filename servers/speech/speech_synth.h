// Text to PCM with the speech engine (espeak-ng), one rendering at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bs::speech {

struct Pcm {
    std::vector<short> samples;  // mono, 16-bit
    int sampleRate = 0;
};

struct SynthResult {
    std::optional<Pcm> pcm;
    std::string error;  // why there is no PCM
};

// Speaks `text` (UTF-8, plain text: no markup or phoneme codes are read) with `voice`.
// The engine keeps its voice and buffers in process-wide state, so every call in the
// process takes one lock; the engine is started on the first call.
SynthResult synthesize(std::string_view voice, std::string_view text);

}  // namespace bs::speech

// PCM to an MPEG audio (MP3) stream with LAME.
#pragma once

#include <string>
#include <vector>

namespace bs::speech {

struct Mp3Result {
    std::string data;   // the MP3 frames, no tags
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Encodes mono 16-bit samples at constant `kbps`. An empty input gives a short silence,
// so every answer is playable audio.
Mp3Result encodeMp3(const std::vector<short>& samples, int sampleRate, int kbps = 48);

}  // namespace bs::speech

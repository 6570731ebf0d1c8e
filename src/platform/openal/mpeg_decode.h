// Decoding downloaded MPEG audio (the dealer's spoken call-outs) into PCM samples.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/openal/wav.h"

namespace bs::platform {

// Mono or stereo 16-bit samples at the stream's own rate; error set and no samples when the
// data holds no MPEG audio frame.
WavLoad decodeMpeg(const std::vector<std::uint8_t>& data);

}  // namespace bs::platform

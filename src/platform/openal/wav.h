// Reading and writing uncompressed PCM WAV files: the game's own sound clips.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bs::platform {

// Interleaved signed 16-bit samples.
struct PcmSound {
    int sampleRate = 22050;
    int channels = 1;
    std::vector<std::int16_t> samples;

    double seconds() const {
        return sampleRate > 0 && channels > 0 ? static_cast<double>(samples.size()) / channels / sampleRate : 0;
    }
};

struct WavLoad {
    std::optional<PcmSound> sound;  // empty when the data could not be read
    std::string error;
};

// Understands 8- and 16-bit integer PCM with any number of channels; 8-bit samples are
// widened to 16 bits.
WavLoad parseWav(std::string_view bytes);
WavLoad loadWav(const std::filesystem::path& file);

std::string encodeWav(const PcmSound& sound);
// False (with the reason in `error`) when the file could not be written whole.
bool saveWav(const std::filesystem::path& file, const PcmSound& sound, std::string& error);

}  // namespace bs::platform

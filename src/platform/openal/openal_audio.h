// The AudioDevice on OpenAL: the game's clips from assets/sounds and downloaded MPEG audio.
//
// Clips are found by name without regard to case ("ButtonClick" plays buttonclick.wav) and
// loaded once, on first use. When no output device can be opened (a machine without sound,
// a virtual display), the device is silent: every source works and plays nothing, and the
// reason is logged once.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/services.h"

namespace bs::platform {

struct AlShared;

class OpenAlAudio : public engine::AudioDevice {
public:
    enum class Output { Default, Silent };
    // Output::Silent never opens a device (headless runs that still want the clip checks).
    explicit OpenAlAudio(std::filesystem::path soundsDir, Output output = Output::Default);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    std::unique_ptr<engine::AudioSource> createSource(std::string_view clipName) override;
    std::unique_ptr<engine::AudioSource> createStreamSource(const std::vector<std::uint8_t>& mpegData) override;

    // Whether sound reaches a real output device.
    bool audible() const;
    // Lower-cased clip names found in the sounds folder.
    std::vector<std::string> clipNames() const;
    // Seconds of a clip, 0 when it is unknown or cannot be read.
    double clipSeconds(std::string_view clipName);

private:
    std::shared_ptr<AlShared> shared_;
};

}  // namespace bs::platform

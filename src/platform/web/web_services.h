// The browser's answers for sound, the network and the device: Web Audio plays the game's clips
// and the downloaded call-outs (the browser decodes them), the page's own address and the
// browser's online flag stand for the network, and the device opens addresses in a new tab.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/services.h"

namespace bs::platform {

class WebAudio : public engine::AudioDevice {
public:
    // The clips are the .wav files of this folder of the page's file system, by lower-cased name.
    explicit WebAudio(std::filesystem::path soundsDir);
    std::unique_ptr<engine::AudioSource> createSource(std::string_view clipName) override;
    std::unique_ptr<engine::AudioSource> createStreamSource(const std::vector<std::uint8_t>& mpegData) override;

private:
    std::map<std::string, std::string> files_;
};

class WebNetwork : public engine::Network {
public:
    bool isReachable() const override;
    // The host the page was loaded from.
    std::string hostName() const override;
    std::vector<std::string> addresses() const override { return {}; }
};

class WebDevice : public engine::DeviceServices {
public:
    void share(const std::string& subject, const std::string& text) override;
    void openUrl(const std::string& url) override;
    void requestReview(std::function<void(bool)> done) override;
    std::string appVersion() const override;
};

}  // namespace bs::platform

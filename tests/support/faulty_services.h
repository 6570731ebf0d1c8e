// Platform services that fail on demand: a sound device whose clips throw when played and a
// preferences store whose flush throws, each over the real service, for the tests of what a
// table does when a step of its round fails.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"

namespace bs::testfaults {

// Plays nothing; a clip named in `failing` throws from play() the next `times` plays.
class ThrowingAudio : public engine::AudioDevice {
public:
    void failNext(std::string clip, int times = 1) {
        for (int i = 0; i < times; ++i) failing.push_back(clip);
    }
    std::vector<std::string> failing;
    int thrown = 0;

    std::unique_ptr<engine::AudioSource> createSource(std::string_view clipName) override {
        return std::make_unique<Source>(*this, std::string(clipName));
    }
    std::unique_ptr<engine::AudioSource> createStreamSource(const std::vector<std::uint8_t>&) override {
        return std::make_unique<Source>(*this, "stream");
    }

private:
    class Source : public engine::AudioSource {
    public:
        Source(ThrowingAudio& owner, std::string clip) : owner_(owner), clip_(std::move(clip)) {}
        void play() override {
            for (auto it = owner_.failing.begin(); it != owner_.failing.end(); ++it)
                if (*it == clip_) {
                    owner_.failing.erase(it);
                    ++owner_.thrown;
                    throw std::runtime_error("the sound device went away playing " + clip_);
                }
        }
        void stop() override {}
        void setLoop(bool) override {}
        bool isPlaying() const override { return false; }

    private:
        ThrowingAudio& owner_;
        std::string clip_;
    };
};

// Everything goes to the real store; flush() throws the next `failures` times.
class ThrowingPreferences : public engine::Preferences {
public:
    explicit ThrowingPreferences(engine::Preferences& real) : real_(real) {}
    int failures = 0;
    int thrown = 0;

    bool hasKey(std::string_view key) const override { return real_.hasKey(key); }
    std::string getString(std::string_view key, std::string_view fallback) const override {
        return real_.getString(key, fallback);
    }
    int getInt(std::string_view key, int fallback) const override { return real_.getInt(key, fallback); }
    float getFloat(std::string_view key, float fallback) const override { return real_.getFloat(key, fallback); }
    void setString(std::string_view key, std::string_view value) override { real_.setString(key, value); }
    void setInt(std::string_view key, int value) override { real_.setInt(key, value); }
    void setFloat(std::string_view key, float value) override { real_.setFloat(key, value); }
    void deleteKey(std::string_view key) override { real_.deleteKey(key); }
    bool flush() override {
        if (failures > 0) {
            --failures;
            ++thrown;
            throw std::runtime_error("the disk went away");
        }
        return real_.flush();
    }
    std::optional<std::string> storedString(std::string_view key) const override { return real_.storedString(key); }

private:
    engine::Preferences& real_;
};

}  // namespace bs::testfaults

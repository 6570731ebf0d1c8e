// The headless back end: neutral answers for every platform service, used by tests and servers.
// Sounds are not played but remembered, so tests can ask what the game would have played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"
#include "engine/websocket.h"

namespace bs::platform {

class HeadlessAudio : public engine::AudioDevice {
public:
    struct Event {
        std::string clip;
        enum class Kind { Play, Stop, Loop } kind;
    };
    std::unique_ptr<engine::AudioSource> createSource(std::string_view clipName) override;
    std::unique_ptr<engine::AudioSource> createStreamSource(const std::vector<std::uint8_t>& mpegData) override;
    // Everything played or stopped so far, oldest first ("stream" for downloaded audio).
    std::vector<Event> events;
    int playCount(std::string_view clip) const;
    // Bytes of the last downloaded clip handed over for playing.
    std::size_t lastStreamBytes = 0;
};

class HeadlessNetwork : public engine::Network {
public:
    bool reachable = false;
    bool isReachable() const override { return reachable; }
    std::string hostName() const override;
    std::vector<std::string> addresses() const override { return {"127.0.0.1"}; }
};

class HeadlessDevice : public engine::DeviceServices {
public:
    void share(const std::string& subject, const std::string& text) override;
    void openUrl(const std::string& url) override;
    void requestReview(std::function<void(bool)> done) override;
    std::string appVersion() const override;
    std::vector<std::string> opened, shared;
    int reviewRequests = 0;
};

// Stands in for the social network where none can be reached: never logged in.
class OfflineSocial : public engine::SocialSdk {
public:
    void initialise(std::function<void(bool)> done) override { if (done) done(true); }
    bool isLoggedIn() const override { return false; }
    void login(const std::vector<std::string>&, std::function<void(bool, std::string, std::string)> done) override;
    void graphRequest(const std::string&, std::function<void(bool, std::string)> done) override;
    void shareLink(const std::string&, std::function<void(bool)> done) override;
    void logout() override {}
};

// Stands in for the ad network: no ad is ever ready.
class NoAds : public engine::AdSdk {
public:
    void loadRewarded(const std::string&) override {}
    void loadInterstitial(const std::string&) override {}
    bool isRewardedReady() const override { return false; }
    bool isInterstitialReady() const override { return false; }
    void showRewarded() override {}
    void showInterstitial() override {}
};

// Sockets of a device without a game server: every connection attempt fails on the next
// frame, and every message sent is lost.
class NoSockets : public engine::WebSocketFactory {
public:
    using engine::WebSocketFactory::create;
    std::unique_ptr<engine::WebSocket> create(engine::Delivery delivery) override;
};

// Owns one of each headless service and installs them into engine::services() for its
// lifetime (the preferences and HTTP entries are left to the caller).
class HeadlessPlatform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform();
    HeadlessAudio audio;
    HeadlessNetwork network;
    HeadlessDevice device;
    OfflineSocial social;
    NoAds ads;
    NoSockets sockets;
};

}  // namespace bs::platform

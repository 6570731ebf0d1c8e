// Interfaces of the platform services that the game uses; the back ends live in src/platform.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bs::engine {

// Persistent key-value preferences: text, integer and float values by key.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback) const = 0;
    virtual int getInt(std::string_view key, int fallback) const = 0;
    virtual float getFloat(std::string_view key, float fallback) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    // Writes every change since the last flush in one atomic step; false when storage failed.
    virtual bool flush() = 0;
    // What the player should hear about how storage was opened (a damaged profile kept aside
    // and a fresh one started), in words for the player; empty when nothing happened.
    virtual std::string openNotice() const { return {}; }
    // Why changes cannot reach storage now, in words for the player; empty while they can.
    virtual std::string saveProblem() const { return {}; }
    // The value of a text key as storage holds it, read from storage and not from memory;
    // nothing when the key is not stored there or storage cannot be read.
    virtual std::optional<std::string> storedString(std::string_view /*key*/) const { return std::nullopt; }
};

// One playable sound; clips are short effects or music loops, addressed by name.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool isPlaying() const = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // A source for a clip of the game's own sound set; unknown clips give a silent source.
    virtual std::unique_ptr<AudioSource> createSource(std::string_view clipName) = 0;
    // A source that plays downloaded encoded audio (MPEG); nullptr when it cannot be decoded.
    virtual std::unique_ptr<AudioSource> createStreamSource(const std::vector<std::uint8_t>& mpegData) = 0;
};

// A URL's query value or path segment: every byte but the unreserved letters, digits and
// "-._~" is percent-encoded, so the text can never reach another part, path or host.
std::string encodeUrlComponent(std::string_view text);

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PATCH
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutSeconds = 20.0;
};

struct HttpResponse {
    // 0 when the request failed before any HTTP status arrived (network error).
    long status = 0;
    std::string error;  // empty on transport success
    std::string body;   // raw bytes (text, audio or picture)
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// Asynchronous HTTP; the callback always runs on the main thread during a later frame.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual void send(HttpRequest request, std::function<void(const HttpResponse&)> done) = 0;
};

// WebSocket clients: see engine/websocket.h.
class WebSocketFactory;

class Network {
public:
    virtual ~Network() = default;
    virtual bool isReachable() const = 0;
    virtual std::string hostName() const = 0;
    virtual std::vector<std::string> addresses() const = 0;
};

// Phone-only services; the desktop and headless back ends answer with neutral values.
class DeviceServices {
public:
    virtual ~DeviceServices() = default;
    virtual void share(const std::string& subject, const std::string& text) = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void requestReview(std::function<void(bool shown)> done) = 0;
    virtual std::string appVersion() const = 0;
};

// A link post on the player's wall: the address it links to, with its title, description and
// picture as the post shows them.
struct SharePost {
    std::string link;
    std::string title;
    std::string description;
    std::string picture;
};

class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual void initialise(std::function<void(bool ok)> done) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual void login(const std::vector<std::string>& permissions,
                       std::function<void(bool ok, std::string userId, std::string error)> done) = 0;
    virtual void graphRequest(const std::string& path,
                              std::function<void(bool ok, std::string rawJson)> done) = 0;
    virtual void shareLink(const std::string& url, std::function<void(bool ok)> done) = 0;
    // A post with its title, description and picture; a network that takes links only shares
    // the link.
    virtual void sharePost(const SharePost& post, std::function<void(bool ok)> done) {
        shareLink(post.link, std::move(done));
    }
    // Renews the access token of a session that is already logged in; answers whether the
    // network gave a new one. A network without renewal keeps the token it has.
    virtual void refreshAccessToken(std::function<void(bool ok)> done) {
        if (done) done(false);
    }
    virtual void logout() = 0;
    // The access token of the logged-in user, which the backend checks the identity with;
    // empty when logged out or when the network issues none.
    virtual std::string accessToken() const { return {}; }
};

class AdSdk {
public:
    enum class Event { Loaded, FailedToLoad, Opened, Closed, Rewarded };
    virtual ~AdSdk() = default;
    virtual void loadRewarded(const std::string& unitId) = 0;
    virtual void loadInterstitial(const std::string& unitId) = 0;
    virtual bool isRewardedReady() const = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showRewarded() = 0;
    virtual void showInterstitial() = 0;
    // Lets go of the loaded interstitial; the next one must be loaded again.
    virtual void destroyInterstitial() {}
    std::function<void(bool rewarded, Event)> onEvent;
};

// The services that the current process was started with. Entries may be null until a
// back end is installed; game code checks before use.
struct Services {
    Preferences* prefs = nullptr;
    AudioDevice* audio = nullptr;
    HttpClient* http = nullptr;
    WebSocketFactory* sockets = nullptr;
    Network* network = nullptr;
    DeviceServices* device = nullptr;
    SocialSdk* social = nullptr;
    AdSdk* ads = nullptr;
};

Services& services();

}  // namespace bs::engine

// Neutral platform services for runs without a window or a phone.
#include "platform/headless/headless.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace bs::platform {
namespace {

// Makes no sound: each call adds an event to the owner's list, where `playCount` finds it. A
// source keeps a reference to its HeadlessAudio, which must therefore outlive it.
class RecordingSource : public engine::AudioSource {
public:
    RecordingSource(HeadlessAudio& owner, std::string clip) : owner_(owner), clip_(std::move(clip)) {}
    void play() override {
        // Nothing ends a clip by itself, so `isPlaying` stays true until `stop` is called.
        playing_ = true;
        owner_.events.push_back({clip_, HeadlessAudio::Event::Kind::Play});
    }
    void stop() override {
        playing_ = false;
        owner_.events.push_back({clip_, HeadlessAudio::Event::Kind::Stop});
    }
    void setLoop(bool loop) override {
        // Only switching looping on is recorded; switching it off leaves no event.
        if (loop) owner_.events.push_back({clip_, HeadlessAudio::Event::Kind::Loop});
    }
    bool isPlaying() const override { return playing_; }

private:
    HeadlessAudio& owner_;
    std::string clip_;
    bool playing_ = false;
};

// Post a reply for the next frame, as a real SDK would answer later.
void later(std::function<void()> work) {
    // Without an engine there is no queue to post to and the work runs at once, so the callback
    // may fire before the caller's own call has returned.
    if (engine::Engine::exists())
        engine::Engine::current().mainThread.post(std::move(work));
    else
        work();
}

}  // namespace

std::unique_ptr<engine::AudioSource> HeadlessAudio::createSource(std::string_view clipName) {
    return std::make_unique<RecordingSource>(*this, std::string(clipName));
}

std::unique_ptr<engine::AudioSource> HeadlessAudio::createStreamSource(const std::vector<std::uint8_t>& data) {
    // Only the size is kept. Downloaded clips share the name "stream", so `playCount("stream")`
    // counts them together.
    lastStreamBytes = data.size();
    return std::make_unique<RecordingSource>(*this, "stream");
}

int HeadlessAudio::playCount(std::string_view clip) const {
    // Counts Play events with exactly this name: play, stop, play gives 2.
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
        return e.kind == Event::Kind::Play && e.clip == clip;
    }));
}

std::string HeadlessNetwork::hostName() const {
    char name[256] = {};
    // The last byte is held back and stays zero, so a name cut short still ends properly.
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

void HeadlessDevice::share(const std::string& subject, const std::string& text) {
    shared.push_back(subject + "\n" + text);
    engine::DebugLog::write("share: " + subject);
}

void HeadlessDevice::openUrl(const std::string& url) {
    opened.push_back(url);
    engine::DebugLog::write("open: " + url);
}

void HeadlessDevice::requestReview(std::function<void(bool)> done) {
    // Counted even when no callback was given. The check below matters because calling an empty
    // std::function throws.
    ++reviewRequests;
    if (done) later([done] { done(false); });
}

std::string HeadlessDevice::appVersion() const { return BRIGHTSTAKE_VERSION; }

void OfflineSocial::login(const std::vector<std::string>&, std::function<void(bool, std::string, std::string)> done) {
    if (done) later([done] { done(false, "", "the social network is not available on this device"); });
}

void OfflineSocial::graphRequest(const std::string&, std::function<void(bool, std::string)> done) {
    if (done) later([done] { done(false, ""); });
}

void OfflineSocial::shareLink(const std::string&, std::function<void(bool)> done) {
    if (done) later([done] { done(false); });
}

namespace {
// A socket for one attempt that always fails. The outcome is reported through the base class's
// post calls.
class ClosedSocket : public engine::WebSocket {
public:
    explicit ClosedSocket(engine::Delivery delivery) : WebSocket(std::move(delivery)) {}
    void connect(const std::string& url) override {
        // Only a fresh socket gets past this; one already closed or aborted reports a failure and
        // keeps its state.
        if (state_ != State::Unconnected) {
            postFailed("this socket has already been used; make a new one to connect again");
            return;
        }
        // Set before anything is posted, so a handler that asks for the state already sees Closed.
        state_ = State::Closed;
        engine::IoGate::Ticket attempt = connectTicket();
        postFailed("no game server can be reached from this device: " + url);
        // The failure is posted before the close. 1006 is the WebSocket code for a connection that
        // ended without a close frame.
        postClosed(1006, "");
    }
    State state() const override { return state_; }
    void send(std::string) override { postFailed("the connection is not open"); }
    void close() override {}
    void abort() override { state_ = State::Aborted; }

private:
    std::atomic<State> state_{State::Unconnected};
};
}  // namespace

std::unique_ptr<engine::WebSocket> NoSockets::create(engine::Delivery delivery) {
    return std::make_unique<ClosedSocket>(std::move(delivery));
}

// The services table gets plain pointers to this object's members, so it must stay in place while
// they are in use.
HeadlessPlatform::HeadlessPlatform() {
    auto& s = engine::services();
    s.audio = &audio;
    s.network = &network;
    s.device = &device;
    s.social = &social;
    s.ads = &ads;
    s.sockets = &sockets;
}

HeadlessPlatform::~HeadlessPlatform() {
    auto& s = engine::services();
    // Each entry is cleared only if it is still ours. If platform B was installed after A,
    // destroying A leaves B's services working; destroying B first leaves null, not A's.
    if (s.audio == &audio) s.audio = nullptr;
    if (s.network == &network) s.network = nullptr;
    if (s.device == &device) s.device = nullptr;
    if (s.social == &social) s.social = nullptr;
    if (s.ads == &ads) s.ads = nullptr;
    if (s.sockets == &sockets) s.sockets = nullptr;
}

}  // namespace bs::platform

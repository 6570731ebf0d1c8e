// Web Audio sources, the page's network and the browser's device services.
#include "platform/web/web_services.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace bs::platform {
namespace {

// clang-format off
// Module.bsAudio (web_shell.js) owns the AudioContext; each source is a number here.
EM_JS(int, bs_web_audio_file, (const char* path), {
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
    return Module.bsAudio ? Module.bsAudio.create(bytes) : 0;
});
// slice copies the bytes out of the program's memory, so the page's copy outlives the caller's
// buffer.
EM_JS(int, bs_web_audio_bytes, (const unsigned char* data, int size), {
    return Module.bsAudio ? Module.bsAudio.create(HEAPU8.slice(data, data + size)) : 0;
});
EM_JS(void, bs_web_audio_play, (int id), { if (Module.bsAudio) Module.bsAudio.play(id); });
EM_JS(void, bs_web_audio_stop, (int id), { if (Module.bsAudio) Module.bsAudio.stop(id); });
EM_JS(void, bs_web_audio_loop, (int id, int loop), { if (Module.bsAudio) Module.bsAudio.setLoop(id, !!loop); });
EM_JS(int, bs_web_audio_playing, (int id), { return Module.bsAudio && Module.bsAudio.isPlaying(id) ? 1 : 0; });
EM_JS(void, bs_web_audio_free, (int id), { if (Module.bsAudio) Module.bsAudio.free(id); });
// Only an explicit false counts as offline; a browser that does not report the flag is taken as
// online.
EM_JS(int, bs_web_online, (), { return navigator.onLine === false ? 0 : 1; });
// A page without a host name, such as one opened from a file, answers localhost. The caller frees
// the returned buffer.
EM_JS(char*, bs_web_host_name, (), {
    var text = location.hostname || 'localhost';
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});
EM_JS(void, bs_web_open_url, (const char* url), {
    var address = UTF8ToString(url);
    // Only web addresses leave the page.
    var lower = address.toLowerCase();
    if (lower.indexOf('http:' + '/' + '/') !== 0 && lower.indexOf('https:' + '/' + '/') !== 0) return;
    window.open(address, '_blank', 'noopener');
});
// Does nothing where the browser has no share function. The empty catch absorbs the rejected
// promise that follows when the user dismisses the share sheet.
EM_JS(void, bs_web_share, (const char* subject, const char* text), {
    var data = {title: UTF8ToString(subject), text: UTF8ToString(text)};
    if (navigator.share) navigator.share(data).catch(function() {});
});
// clang-format on

class WebSource final : public engine::AudioSource {
public:
    // Id 0 stands for no sound: every method checks for it, so such a source stays silent and
    // never reports that it is playing.
    explicit WebSource(int id) : id_(id) {}
    ~WebSource() override {
        // The page holds the sound under this number until told otherwise, so it is released
        // together with its C++ owner.
        if (id_) bs_web_audio_free(id_);
    }
    void play() override {
        if (id_) bs_web_audio_play(id_);
    }
    void stop() override {
        if (id_) bs_web_audio_stop(id_);
    }
    void setLoop(bool loop) override {
        if (id_) bs_web_audio_loop(id_, loop ? 1 : 0);
    }
    bool isPlaying() const override { return id_ && bs_web_audio_playing(id_); }

private:
    int id_;
};

std::string lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// A folder that cannot be opened sets ec and gives an empty range, so the device starts without
// clips and does not throw.
WebAudio::WebAudio(std::filesystem::path soundsDir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(soundsDir, ec)) {
        if (lower(entry.path().extension().string()) != ".wav") continue;
        // Only the key is lower-cased; the path keeps its spelling for opening the file. When two
        // names differ only in case, emplace keeps the one listed first.
        files_.emplace(lower(entry.path().stem().string()), entry.path().string());
    }
}

// Never returns null. An unknown clip, an unreadable file or a page without audio gives a silent
// source, so callers need no check. Each call reads the file again and makes a separate source.
std::unique_ptr<engine::AudioSource> WebAudio::createSource(std::string_view clipName) {
    const auto it = files_.find(lower(std::string(clipName)));
    return std::make_unique<WebSource>(it == files_.end() ? 0 : bs_web_audio_file(it->second.c_str()));
}

// Unlike createSource(), this returns null when there is no data or the page makes no source, so
// the caller can tell that the stream failed.
std::unique_ptr<engine::AudioSource> WebAudio::createStreamSource(const std::vector<std::uint8_t>& mpegData) {
    if (mpegData.empty()) return nullptr;
    const int id = bs_web_audio_bytes(mpegData.data(), static_cast<int>(mpegData.size()));
    if (!id) return nullptr;
    return std::make_unique<WebSource>(id);
}

bool WebNetwork::isReachable() const { return bs_web_online() != 0; }

std::string WebNetwork::hostName() const {
    char* text = bs_web_host_name();
    std::string s = text;
    std::free(text);
    return s;
}

void WebDevice::share(const std::string& subject, const std::string& text) { bs_web_share(subject.c_str(), text.c_str()); }

void WebDevice::openUrl(const std::string& url) { bs_web_open_url(url.c_str()); }

// The answer comes at once, before this call returns.
void WebDevice::requestReview(std::function<void(bool)> done) {
    // A browser has no review flow of its own.
    if (done) done(false);
}

std::string WebDevice::appVersion() const { return BRIGHTSTAKE_VERSION; }

}  // namespace bs::platform

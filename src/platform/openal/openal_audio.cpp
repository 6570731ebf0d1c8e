// OpenAL sources over buffers of decoded PCM; a silent stand-in when there is no device.
#include "platform/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <system_error>

#include "engine/log.h"
#include "platform/openal/mpeg_decode.h"
#include "platform/openal/wav.h"

namespace bs::platform {

// Indexes the .wav files of a folder, decodes each clip on first use into an OpenAL buffer and
// hands out sources that play those buffers. Device, context, file index and clip cache sit in one
// AlShared, held jointly by the audio device object and its OpenAL sources. createSource goes
// through clipSeconds, which fills the cache, while createStreamSource decodes its bytes anew and
// gives the source a buffer of its own. Both end in sourceFor, which falls back to a timed silent
// source when there is no context, buffer or free source.
struct LoadedClip {
    ALuint buffer = 0;
    double seconds = 0;
    bool readable = false;
};

// The device and context outlive every source made from them: each source keeps this alive.
struct AlShared {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::map<std::string, std::filesystem::path> files;  // lower-cased name -> file
    // Keyed by the same lower-cased names as `files`. clipSeconds fills it, and clips that failed
    // to load are kept too, so a bad file is read and logged once.
    std::map<std::string, LoadedClip> loaded;

    // Runs once the last holder lets go, so no source can still be using a clip buffer. The order
    // matters: buffers are deleted while their context is current, the context is released before
    // it is destroyed, and the device closes last.
    ~AlShared() {
        if (context) {
            alcMakeContextCurrent(context);
            for (auto& [name, clip] : loaded)
                if (clip.buffer) alDeleteBuffers(1, &clip.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
    bool audible() const { return context != nullptr; }
};

namespace {

// Used both for indexing files and for looking clips up, which is what makes names case-blind. The
// unsigned char parameter matters because std::tolower is undefined for negative char values.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Mono or stereo 16-bit as OpenAL takes it; other channel counts are mixed down to mono.
ALuint makeBuffer(const PcmSound& sound) {
    std::vector<std::int16_t> mono;
    const std::vector<std::int16_t>* samples = &sound.samples;
    ALenum format = sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    if (sound.channels > 2) {
        const auto ch = static_cast<std::size_t>(sound.channels);
        mono.resize(sound.samples.size() / ch);
        for (std::size_t i = 0; i < mono.size(); ++i) {
            // An int holds the sum of a whole frame without overflow, where 16 bits would not.
            // Four channels of 30000, 30000, 20000 and 20000 add up to 100000 and give 25000.
            int sum = 0;
            for (std::size_t c = 0; c < ch; ++c) sum += sound.samples[i * ch + c];
            mono[i] = static_cast<std::int16_t>(sum / sound.channels);
        }
        samples = &mono;
        format = AL_FORMAT_MONO16;
    }
    // OpenAL keeps an error until it is read, so an old one is cleared here; otherwise the checks
    // below would blame this buffer for it. Returns 0 on failure, which sourceFor takes as a cue
    // for silence.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, format, samples->data(), static_cast<ALsizei>(samples->size() * sizeof(std::int16_t)),
                 sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// Plays nothing, but keeps time like a real source so that waits on a clip still end.
class SilentSource : public engine::AudioSource {
public:
    explicit SilentSource(double seconds) : seconds_(seconds) {}
    void play() override {
        playing_ = true;
        started_ = std::chrono::steady_clock::now();
    }
    void stop() override { playing_ = false; }
    void setLoop(bool loop) override { loop_ = loop; }
    // Compares the time since play() with the clip's length: a 2 second clip still plays at 1.5
    // and has ended at 2.0. Nothing resets playing_ at the end, the clock alone decides. A looping
    // source runs until stop(), except that one of zero length never counts as playing.
    bool isPlaying() const override {
        if (!playing_) return false;
        if (loop_) return seconds_ > 0;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count() < seconds_;
    }

private:
    double seconds_;
    bool playing_ = false, loop_ = false;
    // Steady clock, so a change of the system time neither cuts a wait short nor stretches it.
    std::chrono::steady_clock::time_point started_;
};

class AlSource : public engine::AudioSource {
public:
    // `ownedBuffer` is deleted with the source (downloaded audio); clip buffers are shared.
    AlSource(std::shared_ptr<AlShared> shared, ALuint source, ALuint buffer, bool ownsBuffer)
        : shared_(std::move(shared)), source_(source), buffer_(buffer), ownsBuffer_(ownsBuffer) {}
    ~AlSource() override {
        // The buffer is detached and the source deleted before an owned buffer goes, because
        // OpenAL refuses to delete a buffer that a source still uses.
        alcMakeContextCurrent(shared_->context);
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        if (ownsBuffer_) alDeleteBuffers(1, &buffer_);
    }
    // Playing again starts the clip over, as a second tap on a button should sound.
    void play() override { alSourcePlay(source_); }
    void stop() override { alSourceStop(source_); }
    void setLoop(bool loop) override { alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }
    bool isPlaying() const override {
        // Starts as stopped, so a failed query reads as not playing.
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

private:
    // Keeps the context and the clip buffers alive even when this source outlives the OpenAlAudio
    // that made it.
    std::shared_ptr<AlShared> shared_;
    ALuint source_;
    ALuint buffer_;
    bool ownsBuffer_;
};

// With ownsBuffer set, responsibility for the buffer passes to this function: the AlSource deletes
// it later, or it is deleted here when no source can be generated. A buffer of 0 leaves nothing to
// free.
std::unique_ptr<engine::AudioSource> sourceFor(const std::shared_ptr<AlShared>& shared, ALuint buffer,
                                               double seconds, bool ownsBuffer) {
    if (!shared->audible() || buffer == 0) return std::make_unique<SilentSource>(seconds);
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        engine::DebugLog::write("audio: no more sources can be made; this one stays silent");
        if (ownsBuffer) alDeleteBuffers(1, &buffer);
        return std::make_unique<SilentSource>(seconds);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    return std::make_unique<AlSource>(shared, source, buffer, ownsBuffer);
}

// Standard error points at /dev/null while it lives. Only for the device's opening at start-up,
// before the game's own threads write anything there.
class QuietStderr {
public:
    QuietStderr() {
        // Flushed before the switch so that text already buffered still reaches the real standard
        // error. The destructor flushes before switching back, so text buffered meanwhile goes to
        // /dev/null.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only if the original descriptor was saved, since it could not be restored
        // otherwise.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

OpenAlAudio::OpenAlAudio(std::filesystem::path soundsDir, Output output) : shared_(std::make_shared<AlShared>()) {
    std::error_code ec;
    // The error code overload turns a missing folder into an empty loop instead of an exception;
    // the empty index is then logged below.
    for (const auto& entry : std::filesystem::directory_iterator(soundsDir, ec)) {
        if (!entry.is_regular_file(ec) || lower(entry.path().extension().string()) != ".wav") continue;
        // emplace keeps the first entry, so of Click.wav and click.wav in one folder only the one
        // listed first is used, and that order is unspecified.
        shared_->files.emplace(lower(entry.path().stem().string()), entry.path());
    }
    if (shared_->files.empty())
        engine::DebugLog::write("audio: no sound clips in " + soundsDir.string() + "; effects stay silent");
    // Comes after the scan, so clip names and lengths work without a device.
    if (output == Output::Silent) return;

    {
        // Without a sound card the sound libraries below OpenAL write their own complaints
        // to standard error; the one line that matters is logged below instead.
        const QuietStderr quiet;
        shared_->device = alcOpenDevice(nullptr);
    }
    if (!shared_->device) {
        engine::DebugLog::write("audio: no output device could be opened; the game runs silent");
        return;
    }
    shared_->context = alcCreateContext(shared_->device, nullptr);
    if (!shared_->context || !alcMakeContextCurrent(shared_->context)) {
        engine::DebugLog::write("audio: the output device refused a context; the game runs silent");
        // Both pointers are cleared after release: audible() tests the context, and ~AlShared
        // would otherwise free them a second time.
        if (shared_->context) alcDestroyContext(shared_->context);
        shared_->context = nullptr;
        alcCloseDevice(shared_->device);
        shared_->device = nullptr;
    }
}

OpenAlAudio::~OpenAlAudio() = default;

bool OpenAlAudio::audible() const { return shared_->audible(); }

std::vector<std::string> OpenAlAudio::clipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, path] : shared_->files) names.push_back(name);
    return names;
}

// Loads the clip if this is its first use, then answers from the cache. An unknown name returns
// before anything is cached, which createSource relies on to tell it from an unreadable file.
double OpenAlAudio::clipSeconds(std::string_view clipName) {
    const std::string key = lower(clipName);
    auto file = shared_->files.find(key);
    if (file == shared_->files.end()) return 0;
    auto it = shared_->loaded.find(key);
    if (it == shared_->loaded.end()) {
        LoadedClip clip;
        WavLoad load = loadWav(file->second);
        if (load.sound) {
            clip.readable = true;
            clip.seconds = load.sound->seconds();
            // If the buffer cannot be made, 0 is cached and the clip stays silent but keeps its
            // length; it is not tried again.
            if (shared_->audible()) clip.buffer = makeBuffer(*load.sound);
        } else {
            engine::DebugLog::write("audio: " + load.error);
        }
        it = shared_->loaded.emplace(key, clip).first;
    }
    return it->second.seconds;
}

std::unique_ptr<engine::AudioSource> OpenAlAudio::createSource(std::string_view clipName) {
    // Must come before the lookup below, since this call is what puts the clip into `loaded`.
    const double seconds = clipSeconds(clipName);
    auto it = shared_->loaded.find(lower(clipName));
    if (it == shared_->loaded.end()) {
        engine::DebugLog::write("audio: no clip named \"" + std::string(clipName) + "\"; its source stays silent");
        // Zero seconds means the source is never playing, so a wait on it ends at once.
        return std::make_unique<SilentSource>(0);
    }
    return sourceFor(shared_, it->second.buffer, seconds, false);
}

// Returns null when the data cannot be decoded, unlike createSource, which then gives a silent
// source; callers must check. Nothing is cached, so each call decodes again.
std::unique_ptr<engine::AudioSource> OpenAlAudio::createStreamSource(const std::vector<std::uint8_t>& mpegData) {
    WavLoad decoded = decodeMpeg(mpegData);
    if (!decoded.sound) {
        engine::DebugLog::write("audio: downloaded audio cannot be played: " + decoded.error);
        return nullptr;
    }
    const double seconds = decoded.sound->seconds();
    const ALuint buffer = shared_->audible() ? makeBuffer(*decoded.sound) : 0;
    return sourceFor(shared_, buffer, seconds, true);
}

}  // namespace bs::platform

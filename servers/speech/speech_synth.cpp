// The espeak-ng side of a rendering: synchronous synthesis into a buffer.
#include "speech_synth.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace bs::speech {
namespace {

std::mutex& engineMutex() {
    static std::mutex mutex;
    return mutex;
}

// Called by the engine during espeak_Synth with the next block of samples; the target
// buffer travels in the event's user data.
int collectSamples(short* wav, int count, espeak_EVENT* events) {
    if (wav == nullptr || count <= 0 || events == nullptr || events->user_data == nullptr) return 0;
    auto* samples = static_cast<std::vector<short>*>(events->user_data);
    samples->insert(samples->end(), wav, wav + count);
    return 0;
}

// The sample rate once the engine is up, 0 while it is not. Callers hold the lock.
int startEngine() {
    static int sampleRate = 0;
    if (sampleRate > 0) return sampleRate;
    // DONT_EXIT: a missing data folder must come back as an error, not end the process.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) return 0;
    espeak_SetSynthCallback(collectSamples);
    sampleRate = rate;
    return sampleRate;
}

}  // namespace

SynthResult synthesize(std::string_view voice, std::string_view text) {
    std::lock_guard lock(engineMutex());
    const int rate = startEngine();
    if (rate <= 0) return {std::nullopt, "the speech engine could not start (is espeak-ng-data installed?)"};

    const std::string voiceName(voice);
    if (espeak_SetVoiceByName(voiceName.c_str()) != EE_OK) {
        return {std::nullopt, "the speech engine has no voice \"" + voiceName + "\""};
    }
    const std::string input(text);  // the engine reads up to the terminating NUL
    Pcm pcm;
    pcm.sampleRate = rate;
    const espeak_ERROR status = espeak_Synth(input.c_str(), input.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &pcm.samples);
    if (status != EE_OK) return {std::nullopt, "the speech engine failed to render the text"};
    return {std::move(pcm), {}};
}

}  // namespace bs::speech

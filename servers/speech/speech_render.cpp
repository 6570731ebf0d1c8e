// Rendering a checked speech job into an MP3 stream.
#include "speech_render.h"

#include "mp3_encode.h"
#include "speech_synth.h"

namespace bs::speech {

RenderResult renderPhrase(const SpeechJob& job) {
    SynthResult synth = synthesize(job.voice, job.text);
    if (!synth.pcm) return {{}, synth.error};
    Mp3Result mp3 = encodeMp3(synth.pcm->samples, synth.pcm->sampleRate);
    if (!mp3.ok()) return {{}, mp3.error};
    return {std::move(mp3.data), {}};
}

}  // namespace bs::speech

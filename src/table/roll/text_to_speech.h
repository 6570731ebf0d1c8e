// The dealer's voice: fetches the rendering of a call-out from the speech service and plays it.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/task.h"

namespace bs {

// One per table scene, reached through `instance` once its object has started. Each call-out
// is its own frame task; a caller that must wait for the voice awaits SpeakText, one that
// must not starts it on this component. Nothing here ever reaches the player as an error:
// a failed or late fetch leaves the roll silent and writes to the debug log.
class TextToSpeech : public engine::Behaviour<TextToSpeech> {
public:
    static inline TextToSpeech* instance = nullptr;
    // The setting that names the speech service (scheme, host and port).
    static constexpr const char* kSpeechUrlSetting = "speech.url";

    void start() override;
    void onDestroy() override;

    // The phrase for the roll, spoken; ends when the fetch has ended.
    engine::Task SpeakText(int Dice1, int Dice2, bool ComeOut, int Marker);
    // Speaks one text, unless sounds are off (then it ends at once and fetches nothing).
    engine::Task TexttoSpeech(std::string speechtxt);
    // Fetches one rendering and plays it if it arrived fresh.
    engine::Task GetAudioClip(std::string url);
    // Silences the voice at once (the table is being left).
    void StopAudio();

    // The speech service's address from the settings.
    static std::string speechHost();
    // Whether a rendering is loaded into the speech source (played or dropped as late).
    bool hasClip() const { return static_cast<bool>(source_.clip); }

private:
    // The one speech source; a copy of the component starts without one.
    struct Source {
        std::unique_ptr<engine::AudioSource> clip;
        Source() = default;
        Source(const Source&) {}
        Source& operator=(const Source&) { return *this; }
    };
    Source source_;
};

}  // namespace bs

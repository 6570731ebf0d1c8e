// A small additive synthesiser for the game's sound effects and its music loop.
//
// A Track is a buffer of float samples in -1..1 at 22,050 Hz. Voices are mixed into it at a
// start time; in a looping track a voice that runs past the end wraps around to the start,
// so the loop has no seam.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/openal/wav.h"

namespace bs::soundgen {

inline constexpr int kSampleRate = 22050;

class Track {
public:
    Track(double seconds, bool looping);

    double seconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }
    // Adds one sample value at time t (seconds); outside the track it is dropped, unless the
    // track loops.
    void add(double t, float value);
    void addAt(std::int64_t index, float value);
    std::size_t size() const { return samples_.size(); }

    // Scales the whole track so that its loudest sample reaches `peak`.
    void normalise(float peak);
    // Short fades at both ends, so that a one-shot clip starts and stops without a click.
    void fadeEdges(double seconds);
    // One-pole low-pass over the whole track; in a loop the filter runs round twice so that
    // its state is settled where the loop closes.
    void lowPass(double cutoffHz);
    platform::PcmSound toPcm() const;

private:
    std::vector<float> samples_;
    bool looping_;
};

enum class Wave { Sine, Triangle, Square, Saw };

// Attack and exponential decay: rises linearly over `attack` seconds, then falls by 60 dB
// over `decay` seconds; `hold` keeps the level before the decay starts.
struct Envelope {
    double attack = 0.002;
    double hold = 0;
    double decay = 0.3;
    float at(double t) const;
    double length() const { return attack + hold + decay; }
};

// A tone whose frequency glides from `from` to `to` Hz over its envelope.
void tone(Track& track, double start, double from, double to, float amp, Envelope env, Wave wave = Wave::Sine);
// A bell: inharmonic partials that die away faster the higher they are.
void bell(Track& track, double start, double freq, float amp, double decay);
// An electric-piano note: two-operator FM whose brightness fades with the note.
void epiano(Track& track, double start, double freq, float amp, double length);
// A hard click of two objects (chips, dice, ratchets): a noise burst and a few short modes.
void clack(Track& track, double start, float amp, double pitch, std::uint32_t seed);
// Filtered noise with an envelope; `colour` 0 is white, towards 1 ever darker.
void noise(Track& track, double start, float amp, Envelope env, float colour, std::uint32_t seed);

// Frequency of a note given in semitones from A4 (440 Hz).
double noteHz(int semitonesFromA4);

}  // namespace bs::soundgen

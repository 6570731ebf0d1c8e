// Oscillators, envelopes and the mixing of voices into a track.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace bs::soundgen {
namespace {

// Builds sounds by summing voices into a float buffer and converting the result to 16-bit samples.
// Each voice turns its start time into a sample index, computes one value per sample from an
// envelope and a waveform, and hands it to `Track::addAt`, which wraps or drops indices outside
// the track. Sums may pass 1 while mixing, so level, fades and filtering are applied to the whole
// buffer afterwards, and `toPcm` clips whatever still exceeds the range. Random values come from a
// generator seeded by the caller, so equal arguments give equal samples.
constexpr double kPi = 3.14159265358979323846;

// The game's sounds must come out the same on every run: a small fixed generator.
struct Noise {
    std::uint32_t state;
    float next() {
        // Unsigned overflow is the intended modulo 2^32 here, and it is well defined.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to -1 up to just below 1: state 0 gives -1,
        // and state 2^31 gives 2^23 / 2^23 - 1 = 0.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

float oscillate(Wave wave, double phase) {
    // Taking off the floor wraps any phase into one cycle, negative ones too: -0.25 becomes 0.75.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(2 * kPi * p));
        case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::Square: return p < 0.5 ? 0.7f : -0.7f;
        case Wave::Saw: return static_cast<float>(2 * p - 1) * 0.7f;
    }
    return 0;
}

}  // namespace

Track::Track(double seconds, bool looping)
    : samples_(static_cast<std::size_t>(std::llround(seconds * kSampleRate)), 0.0f), looping_(looping) {}

void Track::addAt(std::int64_t index, float value) {
    const auto n = static_cast<std::int64_t>(samples_.size());
    // An empty track must return before the modulo below, which would divide by zero.
    if (n == 0) return;
    // The second modulo is for negative indices, whose remainder is negative in C++: with n = 100,
    // -1 gives -1, then 99.
    if (looping_) index = ((index % n) + n) % n;
    if (index < 0 || index >= n) return;
    samples_[static_cast<std::size_t>(index)] += value;
}

void Track::add(double t, float value) { addAt(std::llround(t * kSampleRate), value); }

void Track::normalise(float peak) {
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
    // A silent track has no gain that would reach the peak, and dividing by zero would fill it
    // with invalid values.
    if (loudest <= 0) return;
    const float gain = peak / loudest;
    for (float& s : samples_) s *= gain;
}

void Track::fadeEdges(double seconds) {
    // Capped at half the track so that the two ramps never overlap on a very short clip.
    const auto n = std::min(samples_.size() / 2, static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        samples_[i] *= g;
        samples_[samples_.size() - 1 - i] *= g;
    }
}

void Track::lowPass(double cutoffHz) {
    // The share of the gap to the input that the filter closes per sample: a 1000 Hz cutoff gives
    // 1 - exp(-0.285), about 0.25. Lower cutoffs give smaller shares and a duller sound.
    const float a = static_cast<float>(1 - std::exp(-2 * kPi * cutoffHz / kSampleRate));
    float y = 0;
    const int rounds = looping_ ? 2 : 1;
    for (int r = 0; r < rounds; ++r)
        for (float& s : samples_) {
            y += a * (s - y);
            // Only the last round writes. In a loop the first round just carries `y` to the end of
            // the buffer, so both rounds filter the same unfiltered input.
            if (r == rounds - 1) s = y;
        }
}

platform::PcmSound Track::toPcm() const {
    platform::PcmSound pcm;
    pcm.sampleRate = kSampleRate;
    pcm.channels = 1;
    pcm.samples.reserve(samples_.size());
    for (float s : samples_)
        pcm.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    return pcm;
}

float Envelope::at(double t) const {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    t -= attack;
    if (t < hold) return 1;
    t -= hold;
    if (t > decay) return 0;
    // -60 dB at the end of the decay, then a short linear tail to silence.
    const double level = std::exp(-6.9077552789821368 * t / decay);
    // The second factor stays at 1 until the last 5% of the decay, then falls to 0: with a decay
    // of 0.3 s it acts over the final 0.015 s and removes the step that -60 dB would leave.
    return static_cast<float>(level * std::min(1.0, (decay - t) / (0.05 * decay + 1e-9)));
}

// Both frequencies must be above zero, because the glide multiplies `from` by a power of to /
// from: 400 to 100 Hz passes 200 Hz halfway through.
void tone(Track& track, double start, double from, double to, float amp, Envelope env, Wave wave) {
    const double length = env.length();
    const auto n = static_cast<std::int64_t>(length * kSampleRate);
    const auto first = std::llround(start * kSampleRate);
    double phase = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Exponential glide sounds even to the ear.
        const double f = from * std::pow(to / from, t / length);
        // Phase is summed sample by sample, since computing it as f * t would make it run at the
        // wrong rate while f changes.
        phase += f / kSampleRate;
        track.addAt(first + i, amp * env.at(t) * oscillate(wave, phase));
    }
}

void bell(Track& track, double start, double freq, float amp, double decay) {
    static constexpr double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
    static constexpr float gains[] = {1.0f, 0.45f, 0.35f, 0.18f, 0.1f};
    for (std::size_t k = 0; k < std::size(ratios); ++k) {
        // Higher partials ring for less time: with a decay of 1.7 s the fifth one (k = 4) gets 1.7
        // / 3.4 = 0.5 s.
        const double d = decay / (1 + 0.6 * static_cast<double>(k));
        tone(track, start, freq * ratios[k], freq * ratios[k], amp * gains[k], {0.002, 0, d});
    }
}

void epiano(Track& track, double start, double freq, float amp, double length) {
    const auto n = static_cast<std::int64_t>(length * kSampleRate);
    const auto first = std::llround(start * kSampleRate);
    const Envelope env{0.004, 0, length};
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double index = 1.6 * std::exp(-t * 3.5);
        // The modulator runs at the carrier's own frequency, so the overtones it creates fall on
        // whole multiples of `freq`. Its depth starts at 1.6 and is down to about 0.05 after one
        // second, leaving nearly a pure sine.
        const double mod = std::sin(2 * kPi * freq * t) * index;
        const double carrier = std::sin(2 * kPi * freq * t + mod);
        // A faint octave partial gives the tine its bell-like attack.
        const double tine = 0.15 * std::sin(2 * kPi * freq * 2 * t) * std::exp(-t * 6);
        track.addAt(first + i, amp * env.at(t) * static_cast<float>(carrier + tine));
    }
}

void clack(Track& track, double start, float amp, double pitch, std::uint32_t seed) {
    Noise rng{seed};
    // The transient: a few milliseconds of noise.
    const auto first = std::llround(start * kSampleRate);
    // 88 samples at 22,050 Hz. The burst and the detuning below draw from the same generator in
    // turn, so changing this length also changes the pitch of the modes for a given seed.
    const int burst = static_cast<int>(0.004 * kSampleRate);
    for (int i = 0; i < burst; ++i)
        track.addAt(first + i, amp * 0.6f * rng.next() * (1.0f - static_cast<float>(i) / static_cast<float>(burst)));
    // The ring of the material: short inharmonic modes around `pitch`.
    static constexpr double modes[] = {1.0, 1.47, 2.09, 2.83};
    for (std::size_t k = 0; k < std::size(modes); ++k) {
        // Shifts each mode by up to 3% either way, so different seeds sound like different hits.
        const double f = pitch * modes[k] * (1 + 0.03 * rng.next());
        tone(track, start, f, f * 0.98, amp * 0.35f / static_cast<float>(k + 1), {0.0005, 0, 0.05 / (1 + 0.4 * static_cast<double>(k))});
    }
}

void noise(Track& track, double start, float amp, Envelope env, float colour, std::uint32_t seed) {
    Noise rng{seed};
    const auto n = static_cast<std::int64_t>(env.length() * kSampleRate);
    const auto first = std::llround(start * kSampleRate);
    float y = 0;
    // The cap at 0.98 keeps `a` at 0.02 or more, so the filter still moves and the division by its
    // square root stays finite. Colour 0 gives a = 1, which passes the noise unchanged.
    const float a = 1.0f - std::clamp(colour, 0.0f, 0.98f);
    for (std::int64_t i = 0; i < n; ++i) {
        y += a * (rng.next() - y);
        // Smoothing makes the noise quieter, and 1 / sqrt(a) makes up for it: at a = 0.02 the gain
        // is about 7.
        track.addAt(first + i, amp * env.at(static_cast<double>(i) / kSampleRate) * y / std::sqrt(a));
    }
}

// Twelve semitones double the frequency: 12 gives 880 Hz and -12 gives 220 Hz.
double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

}  // namespace bs::soundgen

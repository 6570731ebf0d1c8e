// One short function per clip; the numbers are tuned by ear, not by any rule.
#include "clips.h"

#include <array>

#include "synth.h"

namespace bs::soundgen {
namespace {

platform::PcmSound finish(Track& t, float peak = 0.8f) {
    t.normalise(peak);
    t.fadeEdges(0.003);
    return t.toPcm();
}

platform::PcmSound buttonClick() {
    Track t(0.09, false);
    tone(t, 0, 2100, 1500, 0.6f, {0.0005, 0, 0.05});
    noise(t, 0, 0.3f, {0.0005, 0, 0.015}, 0.3f, 11);
    return finish(t, 0.6f);
}

platform::PcmSound clickButtonSound() {
    Track t(0.12, false);
    tone(t, 0, 1250, 1150, 0.6f, {0.001, 0, 0.08}, Wave::Triangle);
    tone(t, 0, 2500, 2300, 0.2f, {0.001, 0, 0.03});
    return finish(t, 0.6f);
}

platform::PcmSound closeButtonSound() {
    Track t(0.2, false);
    tone(t, 0, 880, 480, 0.6f, {0.003, 0.02, 0.15}, Wave::Triangle);
    return finish(t, 0.6f);
}

platform::PcmSound popup() {
    Track t(0.3, false);
    tone(t, 0, 520, 1040, 0.5f, {0.005, 0.03, 0.2});
    tone(t, 0.06, 1040, 1560, 0.3f, {0.004, 0, 0.2});
    return finish(t, 0.65f);
}

platform::PcmSound betSound() {
    // A chip set down on the felt: a clay click over a soft thud.
    Track t(0.22, false);
    clack(t, 0, 0.8f, 3300, 21);
    clack(t, 0.035, 0.35f, 3600, 22);
    tone(t, 0, 180, 120, 0.4f, {0.001, 0, 0.06});
    return finish(t, 0.75f);
}

platform::PcmSound winBetSound() {
    Track t(1.1, false);
    const std::array<int, 4> notes{3, 7, 10, 15};  // C5 E5 G5 C6
    for (std::size_t i = 0; i < notes.size(); ++i) bell(t, 0.09 * static_cast<double>(i), noteHz(notes[i]), 0.5f, 0.7);
    return finish(t);
}

platform::PcmSound dealerChipCollect() {
    // The dealer sweeps chips together: a quick run of clicks that thins out.
    Track t(0.7, false);
    double at = 0;
    for (std::uint32_t i = 0; i < 14; ++i) {
        clack(t, at, 0.7f - 0.035f * static_cast<float>(i), 2900 + 90.0 * (i % 5), 100 + i);
        at += 0.022 + 0.004 * (i % 3) + 0.002 * i;
    }
    noise(t, 0, 0.12f, {0.02, 0.2, 0.2}, 0.7f, 7);
    return finish(t, 0.75f);
}

platform::PcmSound diceSound() {
    // Two dice rattle out of the hand, bounce off the felt and the rail, and roll to rest.
    Track t(1.35, false);
    double at = 0;
    double gap = 0.03;
    float amp = 0.8f;
    for (std::uint32_t i = 0; i < 26 && at < 1.2; ++i) {
        clack(t, at, amp, 1700 + 260.0 * (i % 4), 300 + i);
        tone(t, at, 260, 200, amp * 0.25f, {0.0005, 0, 0.04});  // the felt's dull knock
        at += gap;
        gap *= 1.09;
        amp *= 0.9f;
    }
    noise(t, 0.05, 0.1f, {0.05, 0.5, 0.5}, 0.85f, 9);  // the dice tumbling on cloth
    return finish(t, 0.8f);
}

void tick(double at, Track& t) {
    tone(t, at, 1250, 1200, 0.7f, {0.0005, 0, 0.05}, Wave::Triangle);
    clack(t, at, 0.3f, 4000, 51);
}

platform::PcmSound timerSingle() {
    Track t(0.1, false);
    tick(0, t);
    return finish(t, 0.7f);
}

platform::PcmSound timerDouble() {
    Track t(0.25, false);
    tick(0, t);
    tick(0.13, t);
    return finish(t, 0.7f);
}

platform::PcmSound levelUpSound() {
    Track t(1.6, false);
    const std::array<int, 6> notes{-9, -5, -2, 3, 7, 10};  // C4 E4 G4 C5 E5 G5, rising
    for (std::size_t i = 0; i < notes.size(); ++i)
        tone(t, 0.07 * static_cast<double>(i), noteHz(notes[i]), noteHz(notes[i]), 0.35f, {0.004, 0.04, 0.3}, Wave::Square);
    // The final chord rings out.
    for (int n : {3, 7, 10, 15}) bell(t, 0.45, noteHz(n), 0.35f, 1.0);
    t.lowPass(5000);
    return finish(t);
}

platform::PcmSound rewardsPopupSound() {
    Track t(1.1, false);
    const std::array<int, 5> sparkle{22, 19, 27, 24, 31};
    for (std::size_t i = 0; i < sparkle.size(); ++i) bell(t, 0.06 * static_cast<double>(i), noteHz(sparkle[i]), 0.35f, 0.6);
    tone(t, 0, noteHz(3), noteHz(3), 0.3f, {0.01, 0.1, 0.7}, Wave::Triangle);
    return finish(t);
}

platform::PcmSound bonus() {
    // Coins: two bright dings a fourth apart.
    Track t(0.8, false);
    bell(t, 0, noteHz(14), 0.5f, 0.35);
    bell(t, 0.11, noteHz(19), 0.6f, 0.6);
    return finish(t);
}

// The wheel's pointer knocking over its pegs; a whole number of knocks, so it loops.
platform::PcmSound ratchet(int knocksPerSecond, int knocks, std::uint32_t seed) {
    Track t(static_cast<double>(knocks) / knocksPerSecond, true);
    for (int i = 0; i < knocks; ++i)
        clack(t, static_cast<double>(i) / knocksPerSecond, 0.7f, 2300 + 150.0 * (i % 2), seed + static_cast<std::uint32_t>(i));
    t.normalise(0.7f);
    return t.toPcm();
}

platform::PcmSound spinWheelSlow() { return ratchet(5, 10, 600); }
platform::PcmSound spinWheelMid() { return ratchet(10, 20, 700); }
platform::PcmSound spinWheelFast() { return ratchet(20, 40, 800); }

platform::PcmSound cheatBox() {
    Track t(0.35, false);
    tone(t, 0, noteHz(15), noteHz(15), 0.4f, {0.002, 0.05, 0.05}, Wave::Square);
    tone(t, 0.1, noteHz(22), noteHz(22), 0.4f, {0.002, 0.05, 0.15}, Wave::Square);
    t.lowPass(4000);
    return finish(t, 0.6f);
}

platform::PcmSound bigWin() {
    // A big win: a brass-like rising fanfare, a ringing major chord and a shower of coins.
    Track t(2.2, false);
    const std::array<int, 5> rise{-9, -5, -2, 3, 7};  // C4 E4 G4 C5 E5
    for (std::size_t i = 0; i < rise.size(); ++i)
        tone(t, 0.08 * static_cast<double>(i), noteHz(rise[i]), noteHz(rise[i]), 0.3f, {0.006, 0.05, 0.25}, Wave::Saw);
    for (int n : {3, 7, 10, 15}) {
        tone(t, 0.42, noteHz(n), noteHz(n), 0.22f, {0.01, 0.5, 0.9}, Wave::Saw);
        bell(t, 0.42, noteHz(n + 12), 0.18f, 1.2);
    }
    for (int k = 0; k < 14; ++k)
        bell(t, 0.5 + 0.07 * k, noteHz(19 + (k * 5) % 7), 0.12f, 0.25);
    t.lowPass(5200);
    return finish(t);
}

platform::PcmSound bgMusic() {
    // Easy lounge in C at 120 beats a minute, 32 bars (64 seconds) in an A A B A form: an
    // electric piano on the off-beats, a round bass, a shaker and a bell tune that varies from
    // one pass to the next. The track loops, so every note that rings past the end sounds on
    // at the start and the loop has no seam.
    constexpr double beat = 0.5;
    constexpr int kBars = 32;
    Track t(kBars * 4 * beat, true);
    struct Chord {
        int root;
        std::array<int, 3> tones;
    };
    const Chord C{-33, {-9, -5, -2}}, Am{-36, {-12, -9, -5}}, F{-28, {-16, -12, -9}}, G{-26, {-14, -10, -7}};
    const Chord Dm{-31, {-19, -16, -12}}, Em{-29, {-17, -14, -10}}, E7{-29, {-17, -13, -10}};
    const std::array<Chord, 8> a{C, Am, F, G, C, Am, Dm, G};
    const std::array<Chord, 8> bridge{F, G, Em, Am, Dm, E7, F, G};
    // The tune: one phrase per bar on the chord's notes; the second half of each A answers the first.
    const std::array<std::array<int, 4>, 8> tuneA{{{7, 10, 12, 10}, {7, 3, 0, 3}, {5, 8, 12, 8}, {2, 5, 7, 11},
                                                   {7, 10, 15, 12}, {10, 7, 3, 0}, {5, 8, 5, 2}, {2, 7, 11, 14}}};
    const std::array<std::array<int, 4>, 8> tuneB{{{8, 12, 15, 12}, {10, 14, 17, 14}, {7, 11, 14, 11}, {12, 10, 7, 3},
                                                   {5, 8, 12, 8}, {8, 11, 14, 11}, {12, 8, 5, 8}, {14, 11, 7, 2}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const int section = bar / 8;  // A A B A
        const int inSection = bar % 8;
        const bool isBridge = section == 2;
        const Chord& c = isBridge ? bridge[static_cast<std::size_t>(inSection)] : a[static_cast<std::size_t>(inSection)];
        const double b0 = static_cast<double>(bar) * 4 * beat;
        for (double off : {0.0, 1.5, 2.5, 3.5})
            for (int n : c.tones) epiano(t, b0 + off * beat, noteHz(n), off == 0 ? 0.11f : 0.08f, 1.1);
        tone(t, b0, noteHz(c.root), noteHz(c.root), 0.35f, {0.005, 0.5, 0.6}, Wave::Triangle);
        tone(t, b0 + 2 * beat, noteHz(c.root + 7), noteHz(c.root + 7), 0.28f, {0.005, 0.3, 0.5}, Wave::Triangle);
        if (section == 1 || section == 3)  // a walking note into the next bar on the later passes
            tone(t, b0 + 3.5 * beat, noteHz(c.root + 12), noteHz(c.root + 12), 0.18f, {0.004, 0.1, 0.3}, Wave::Triangle);
        for (int s = 0; s < 8; ++s)
            noise(t, b0 + s * beat / 2, s % 2 ? 0.05f : 0.025f, {0.002, 0, 0.05}, 0.1f,
                  static_cast<std::uint32_t>(900 + bar * 8 + s));
        const auto& phrase = isBridge ? tuneB[static_cast<std::size_t>(inSection)] : tuneA[static_cast<std::size_t>(inSection)];
        // The first pass plays the tune plainly, the later ones an octave's sparkle on top.
        for (std::size_t k = 0; k < 4; ++k) {
            bell(t, b0 + static_cast<double>(k) * beat, noteHz(phrase[k]), 0.09f, 0.9);
            if (section == 3 && k % 2 == 0) bell(t, b0 + static_cast<double>(k) * beat, noteHz(phrase[k] + 12), 0.035f, 0.6);
        }
    }
    t.lowPass(6000);
    t.normalise(0.55f);
    return t.toPcm();
}

}  // namespace

const std::vector<ClipRecipe>& clipRecipes() {
    static const std::vector<ClipRecipe> recipes{
        {"buttonclick", "a short bright click of a pressed button", buttonClick},
        {"click_button_sound", "a softer, rounder button click", clickButtonSound},
        {"close_button_sound", "a falling blip as a panel closes", closeButtonSound},
        {"popup", "a rising two-tone pop as a dialog opens", popup},
        {"bgmusic", "a 64-second lounge loop in A A B A form", bgMusic},
        {"betsound", "a chip set down on the felt", betSound},
        {"win_bet_sound", "a rising bell arpeggio for a win", winBetSound},
        {"dealer_chip_collect", "the dealer sweeping chips together", dealerChipCollect},
        {"dice_sound", "two dice rattling to rest", diceSound},
        {"timersingle", "one tick of the betting clock", timerSingle},
        {"timerdouble", "a double tick as the clock runs out", timerDouble},
        {"level_up_sound", "a rising fanfare with a ringing chord", levelUpSound},
        {"rewards_popup_sound", "a sparkle of bells for an achievement", rewardsPopupSound},
        {"bonus", "two coin dings for free chips", bonus},
        {"spinwheelslow", "the wheel's pointer knocking slowly (loops)", spinWheelSlow},
        {"spinwheelmid", "the wheel's pointer knocking faster (loops)", spinWheelMid},
        {"spinwheelfast", "the wheel's pointer knocking fast (loops)", spinWheelFast},
        {"cheatbox", "a two-note chirp", cheatBox},
        {"big_win", "a rising fanfare with a shower of coins for a big win", bigWin},
    };
    return recipes;
}

}  // namespace bs::soundgen

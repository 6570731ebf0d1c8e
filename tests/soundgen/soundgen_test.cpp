// The synthesised clips: every name the game plays, in the agreed form, clean at the edges
// and seamless where they loop, and the files in assets/sounds up to date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "clips.h"
#include "platform/openal/wav.h"

namespace bs::soundgen {
namespace {

std::filesystem::path soundsDir() {
    const char* dir = std::getenv("BRIGHTSTAKE_SOURCE_DIR");
    return std::filesystem::path(dir ? dir : BS_SOUNDGEN_TEST_SOURCE_DIR) / "assets" / "sounds";
}

bool loops(std::string_view name) { return name == "bgmusic" || name.starts_with("spinwheel"); }

TEST(Soundgen, EveryClipTheGamePlaysHasARecipe) {
    const std::set<std::string> game{"buttonclick", "click_button_sound", "close_button_sound", "popup", "bgmusic",
                                     "betsound", "win_bet_sound", "dealer_chip_collect", "dice_sound", "timersingle",
                                     "timerdouble", "level_up_sound", "rewards_popup_sound", "bonus", "spinwheelslow",
                                     "spinwheelmid", "spinwheelfast", "cheatbox", "big_win"};
    std::set<std::string> made;
    for (const ClipRecipe& r : clipRecipes()) EXPECT_TRUE(made.insert(std::string(r.name)).second) << r.name;
    EXPECT_EQ(made, game);
}

TEST(Soundgen, ClipsAreShortCleanAndLoud) {
    for (const ClipRecipe& r : clipRecipes()) {
        SCOPED_TRACE(std::string(r.name));
        const platform::PcmSound s = r.make();
        EXPECT_EQ(s.sampleRate, 22050);
        EXPECT_EQ(s.channels, 1);
        EXPECT_GT(s.seconds(), 0.05);
        if (r.name == "bgmusic") {
            // The music is a piece, not a short loop one hears going round.
            EXPECT_GE(s.seconds(), 60.0);
            EXPECT_LT(s.seconds(), 90.0);
        } else {
            EXPECT_LT(s.seconds(), 2.5);
        }
        int peak = 0;
        for (std::int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 12000);  // clearly audible
        EXPECT_LT(peak, 32767);  // never clipped
        if (loops(r.name)) {
            // The end runs into the start as any two neighbouring samples do.
            int step = 0;
            for (std::size_t i = 1; i < s.samples.size(); ++i)
                step = std::max(step, std::abs(s.samples[i] - s.samples[i - 1]));
            EXPECT_LE(std::abs(s.samples.front() - s.samples.back()), step);
        } else {
            EXPECT_LT(std::abs(static_cast<int>(s.samples.front())), 300);
            EXPECT_LT(std::abs(static_cast<int>(s.samples.back())), 300);
        }
    }
}

TEST(Soundgen, TheClipsInTheAssetsAreTheGeneratorsOwn) {
    std::uintmax_t total = 0;
    for (const ClipRecipe& r : clipRecipes()) {
        const std::filesystem::path file = soundsDir() / (std::string(r.name) + ".wav");
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file << " is missing: run brightstake-soundgen";
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        total += bytes.size();
        // Sample for sample, give or take rounding: an optimising build may compute the
        // last bit of a sine differently.
        const platform::WavLoad stored = platform::parseWav(bytes);
        ASSERT_TRUE(stored.sound) << stored.error;
        const platform::PcmSound made = r.make();
        ASSERT_EQ(stored.sound->samples.size(), made.samples.size()) << file << " is out of date: run brightstake-soundgen";
        int worst = 0;
        for (std::size_t i = 0; i < made.samples.size(); ++i)
            worst = std::max(worst, std::abs(stored.sound->samples[i] - made.samples[i]));
        EXPECT_LE(worst, 2) << file << " is out of date: run brightstake-soundgen";
    }
    // A minute of music is most of it.
    EXPECT_LT(total, 4u * 1024 * 1024);
}

}  // namespace
}  // namespace bs::soundgen

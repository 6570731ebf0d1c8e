// brightstake-soundgen: synthesises every sound clip of the game as a WAV file.
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "clips.h"
#include "platform/openal/wav.h"

namespace {
// Turns the recipe list into WAV files in one output directory, or prints the list. Arguments are
// read in full before anything is written, so a bad one leaves the disk untouched. Each recipe is
// then synthesised in memory, saved under a temporary name and renamed into place, one clip at a
// time. The first failure ends the run with exit code 1 and leaves the clips already written in
// place; a bad argument gives 2.
constexpr const char* kUsage =
    "usage: brightstake-soundgen [--out DIR] [--list]\n"
    "  Writes every clip of the game as DIR/<name>.wav (22,050 Hz, mono, 16-bit).\n"
    "  DIR defaults to the source tree's assets/sounds.\n"
    "  --list prints the clip names and what each sounds like, and writes nothing.\n";

// Writes beside the target and renames, so a failed write never leaves half a clip.
bool writeClip(const std::filesystem::path& path, const bs::platform::PcmSound& sound, std::string& error) {
    std::filesystem::path temp = path;
    // The suffix keeps the temporary file in the target's own directory, so the rename never has
    // to cross file systems.
    temp += ".tmp";
    if (!bs::platform::saveWav(temp, sound, error)) return false;
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        // This call overwrites `ec`, so the message above has to be built first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = std::filesystem::path(BRIGHTSTAKE_SOURCE_DIR) / "assets" / "sounds";
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            // `--out` as the last argument has no value to take and falls through to the
            // unexpected-argument branch.
            return 0;
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--list") {
            list = true;
        } else {
            std::cerr << "brightstake-soundgen: unexpected argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }
    const auto& recipes = bs::soundgen::clipRecipes();
    if (list) {
        for (const auto& r : recipes) std::cout << r.name << "\t" << r.description << "\n";
        return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "brightstake-soundgen: cannot make " << out.string() << ": " << ec.message() << "\n";
        return 1;
    }
    std::size_t totalBytes = 0;
    double totalSeconds = 0;
    for (const auto& r : recipes) {
        const bs::platform::PcmSound sound = r.make();
        std::string error;
        if (!writeClip(out / (std::string(r.name) + ".wav"), sound, error)) {
            std::cerr << "brightstake-soundgen: " << error << "\n";
            return 1;
        }
        // A 44-byte WAV header plus two bytes per 16-bit sample: one second of mono sound counts
        // as 44 + 22,050 * 2 = 44,144 bytes.
        totalBytes += 44 + sound.samples.size() * 2;
        totalSeconds += sound.seconds();
    }
    std::cout << "wrote " << recipes.size() << " clips to " << out.string() << ": " << totalSeconds << " s, "
              << totalBytes / 1024 << " KiB\n";
    return 0;
}

// brightstake-artgen: draws every picture the game's scenes name as a PNG file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "pictures.h"

namespace {
// Turns the whole recipe list into PNG files in one run. Arguments are parsed first, and `--list`
// prints the recipes and stops before fonts or disk are touched. Otherwise the fonts are checked,
// then each recipe is rendered to bytes in memory and handed to `writeFile`, with the optional
// sheet last. The first failure ends the run and leaves the pictures already written in place. The
// exit code is 0 on success, 1 for a font or write error and 2 for a bad argument.
constexpr const char* kUsage =
    "usage: brightstake-artgen [--out DIR] [--list]\n"
    "  Writes every picture of the game as DIR/<name>.png (names may hold folders: dice/red_1).\n"
    "  DIR defaults to the source tree's assets/sprites.\n"
    "  --list prints the picture names, sizes and what each shows, and writes nothing.\n"
    "  --sheet FILE also writes one PNG with every picture on a grey ground, for a look at the set.\n";

// Writes beside the target and renames, so a failed write never leaves half a picture.
bool writeFile(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot make " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::filesystem::path temp = path;
    // Added to the full name, so `red_1.png` becomes `red_1.png.tmp` in the same folder; the
    // rename then stays within one file system.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        // This call overwrites `ec`, so the message has to be built before it.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = std::filesystem::path(BRIGHTSTAKE_SOURCE_DIR) / "assets" / "sprites";
    bool list = false;
    std::filesystem::path sheet;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--out" && i + 1 < argc) {
            // A trailing `--out` with no value fails the `i + 1 < argc` test and is reported as
            // unexpected.
            out = argv[++i];
        } else if (arg == "--sheet" && i + 1 < argc) {
            sheet = argv[++i];
        } else if (arg == "--list") {
            list = true;
        } else {
            std::cerr << "brightstake-artgen: unexpected argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }
    const auto& recipes = bs::artgen::pictureRecipes();
    if (list) {
        for (const auto& r : recipes)
            std::cout << r.name << "\t" << r.width << "x" << r.height << "\t" << r.description << "\n";
        return 0;
    }
    std::string error;
    // `Canvas::text` draws nothing when a face is missing, so without this check the coin and
    // medals would come out unlettered with no error.
    if (!bs::artgen::fontsAvailable(error)) {
        std::cerr << "brightstake-artgen: " << error << "\n";
        return 1;
    }
    std::size_t total = 0;
    for (const auto& r : recipes) {
        const std::string bytes = bs::artgen::renderPicture(r);
        if (!writeFile(out / (r.name + ".png"), bytes, error)) {
            std::cerr << "brightstake-artgen: " << error << "\n";
            return 1;
        }
        total += bytes.size();
    }
    if (!sheet.empty()) {
        if (!writeFile(sheet, bs::artgen::contactSheet(recipes), error)) {
            std::cerr << "brightstake-artgen: " << error << "\n";
            return 1;
        }
    }
    // The size is whole KiB rounded down, and the sheet is not counted in it.
    std::cout << "wrote " << recipes.size() << " pictures to " << out.string() << ": " << total / 1024 << " KiB\n";
    return 0;
}

// brightstake-layoutgen: builds the table layout asset from the felt description and checks it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "felt_description.h"
#include "layout_builder.h"
#include "table/table_gui_layout.h"

namespace {
// Turns a felt description into the layout asset in one pass: load the felt, build the layout,
// stop on any problem, serialize it, parse the text back and compare, and only then write it or,
// with --check, compare it with the file on disk. Both paths use the same text, so a check passes
// when writing would change nothing. Exit status is 0 for success or help, 1 for a failed step or
// a stale file, and 2 for a bad command line.
constexpr const char* kUsage =
    "usage: brightstake-layoutgen [--felt FILE] [--out FILE] [--check]\n"
    "  Reads the felt description (default assets/table/felt.json), builds the table layout,\n"
    "  checks it and writes it (default assets/table/layout.json). With --check nothing is\n"
    "  written: the run fails when the file on disk differs from what the felt gives.\n";

// Writes beside the target and renames, so a failed write never leaves half an asset.
bool writeFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename below, and the flush brings out a
        // late write error while the target is still untouched.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built before the cleanup, because remove() reuses ec and would overwrite
        // the reason the rename failed.
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// A file that is missing or cannot be opened gives an empty string, not an error, so --check
// reports it like any other difference.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

int main(int argc, char** argv) {
    std::string feltPath = "assets/table/felt.json";
    std::string outPath = "assets/table/layout.json";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but stands last falls through to the final branch and is
        // reported as unexpected.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--felt" && hasValue) {
            feltPath = argv[++i];
        } else if (arg == "--out" && hasValue) {
            outPath = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else {
            std::cerr << "brightstake-layoutgen: unexpected argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }

    const bs::layoutgen::FeltLoad felt = bs::layoutgen::loadFelt(feltPath);
    if (!felt.felt) {
        std::cerr << "brightstake-layoutgen: " << felt.error << "\n";
        return 1;
    }
    const bs::layoutgen::BuildResult built = bs::layoutgen::buildLayout(*felt.felt);
    // All problems are printed before stopping, so one run shows the whole list.
    for (const std::string& problem : built.problems) std::cerr << "brightstake-layoutgen: " << feltPath << ": " << problem << "\n";
    if (!built.problems.empty()) return 1;

    // What the game reads is the text: it must read back to the very same layout.
    const std::string text = bs::writeTableLayout(built.asset);
    const bs::TableLayoutLoad reread = bs::parseTableLayout(text);
    // The null test comes first because a failed parse leaves no asset to dereference.
    if (!reread.asset || !(*reread.asset == built.asset)) {
        std::cerr << "brightstake-layoutgen: the written layout does not read back"
                  << (reread.asset ? std::string() : ": " + reread.error) << "\n";
        return 1;
    }

    const auto& layout = *built.asset.database._tableGUIType.front().ScriptableObjectRef;
    if (check) {
        // Both sides are raw bytes, so even a changed line ending counts as a difference.
        if (readFile(outPath) != text) {
            std::cerr << "brightstake-layoutgen: " << outPath << " is not what " << feltPath
                      << " gives; run brightstake-layoutgen to regenerate it\n";
            return 1;
        }
        std::printf("%s is up to date\n", outPath.c_str());
        return 0;
    }
    std::string error;
    if (!writeFile(outPath, text, error)) {
        std::cerr << "brightstake-layoutgen: " << error << "\n";
        return 1;
    }
    std::printf("wrote %s: %zu regions, %zu chip positions, %zu puck positions, %zu bytes\n", outPath.c_str(),
                layout.LinesButtonLayer.size(), layout.BetChipsLayer.size(), built.asset.onMarkPositions.size(),
                text.size());
    return 0;
}

// brightstake-throwgen: records the dice throw library and writes it as a JSON asset.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "table/roll/dice_throws_json.h"
#include "throw_generator.h"

namespace {
// Generates a set of dice throws, checks it and writes it out as text. The options go to the
// generator, and its library is turned into text, parsed back and verified before the output path
// is touched. What is written is the very string that passed the check. A wrong command line exits
// with 2, and a failure in generating, checking or writing exits with 1.
constexpr const char* kUsage =
    "usage: brightstake-throwgen --out FILE [--seed S] [--per-pair N]\n"
    "  Records N throws (default 3) for each pair of faces from seed S (default 1),\n"
    "  checks that every throw ends with its pair up, and writes the library to FILE.\n";

template <class T>
bool parseNumber(std::string_view text, T& out) {
    // `from_chars` stops at the first character it cannot use, so the end is compared as well:
    // "12x" is refused instead of read as 12. Empty text and values too large for the type come
    // back as errors.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Writes beside the target and renames, so a failed write never leaves half an asset.
bool writeFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename, which Windows would otherwise
        // refuse for an open file. Binary mode keeps the bytes equal to `text`.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The flush brings out errors that buffering would hide until the stream is closed, where
        // nobody would see them.
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        // Reuses `ec`, so the message must already hold the reason the rename failed.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    bs::throwgen::GenerateOptions options;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but comes last fails this test and ends up reported as
        // unexpected.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            // The increment moves `i` onto the value, so the message below prints the text that
            // was refused.
            if (!parseNumber(argv[++i], options.seed)) {
                std::cerr << "brightstake-throwgen: --seed wants a whole number, not \"" << argv[i] << "\"\n";
                return 2;
            }
        } else if (arg == "--per-pair" && hasValue) {
            // The range is tested only after the parse has succeeded. 0 and 51 are both refused.
            if (!parseNumber(argv[++i], options.perPair) || options.perPair < 1 || options.perPair > 50) {
                std::cerr << "brightstake-throwgen: --per-pair wants a number from 1 to 50, not \"" << argv[i] << "\"\n";
                return 2;
            }
        } else {
            std::cerr << "brightstake-throwgen: unexpected argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }
    if (out.empty()) {
        std::cerr << kUsage;
        return 2;
    }

    const auto report = bs::throwgen::generateThrowLibrary(options);
    for (const std::string& failure : report.failures) std::cerr << "brightstake-throwgen: " << failure << "\n";
    // All failures are printed before stopping, and an existing output file stays as it was.
    if (!report.failures.empty()) return 1;

    // Check what the game will read: the rounded text, parsed back.
    const std::string text = bs::writeDiceThrows(report.library);
    const auto reread = bs::parseDiceThrows(text);
    if (!reread.library) {
        std::cerr << "brightstake-throwgen: written library does not read back: " << reread.error << "\n";
        return 1;
    }
    // The check runs on the parsed copy, so a throw that only breaks through rounding is caught.
    // The room is derived from the same simulation settings that were passed to the generator.
    const auto problems = bs::throwgen::verifyLibrary(*reread.library, bs::throwgen::roomFor(options.record.sim));
    for (const std::string& problem : problems) std::cerr << "brightstake-throwgen: " << problem << "\n";
    if (!problems.empty()) return 1;

    std::string error;
    if (!writeFile(out, text, error)) {
        std::cerr << "brightstake-throwgen: " << error << "\n";
        return 1;
    }
    std::printf("wrote %s: %d records per pair, %d simulated throws, dice at rest after %.2f s at most, %zu bytes\n",
                out.c_str(), options.perPair, report.attempts, report.longestRest, text.size());
    return 0;
}

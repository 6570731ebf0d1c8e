// The debug log's rotation: the file never grows past its bound, the older part is kept once.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/log.h"
#include "support/test_files.h"

namespace bs::engine {
namespace {

using bs::testfiles::readFile;

std::size_t lineCount(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

TEST(DebugLogTest, RotatesAtItsSizeAndKeepsOneOlderFile) {
    bs::testfiles::TempDir dir("bs-log");
    const auto file = dir.path / "debug.log";
    const auto older = dir.path / "debug.log.1";
    DebugLog::setEnabled(true);
    DebugLog::setEchoToStderr(false);
    DebugLog::open(file.string(), 2048);
    const std::string line(99, 'x');  // 100 bytes with its newline
    for (int i = 0; i < 1000; ++i) DebugLog::write(line.substr(0, 90) + " " + std::to_string(i + 1000));
    DebugLog::close();

    EXPECT_LE(std::filesystem::file_size(file), 2048u);
    EXPECT_LE(std::filesystem::file_size(older), 2048u);
    const std::string current = readFile(file);
    const std::string previous = readFile(older);
    EXPECT_NE(current.find(" 1999\n"), std::string::npos) << "the newest line is in the current file";
    // The two files hold the latest lines without a gap.
    const std::size_t kept = lineCount(previous) + lineCount(current);
    EXPECT_GE(kept, 30u);
    EXPECT_NE(previous.find(" " + std::to_string(2000 - kept) + "\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "debug.log.2"));

    // A file already at its bound when opened is rotated by the next line, and a bound below
    // the smallest counts as the smallest.
    DebugLog::open(file.string(), 10);
    DebugLog::write(std::string(2000, 'y'));
    DebugLog::write("after");
    DebugLog::close();
    EXPECT_EQ(readFile(file), "after\n");
    EXPECT_EQ(readFile(older), std::string(2000, 'y') + "\n");
    DebugLog::setEchoToStderr(true);
}

}  // namespace
}  // namespace bs::engine

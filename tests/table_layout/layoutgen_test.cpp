// The generator: deterministic and in step with the committed layout, and it refuses a felt
// that leaves a line untappable, a seat without a spot, or spots on top of each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "felt_description.h"
#include "layout_builder.h"
#include "layout_fixtures.h"

namespace {
namespace fs = std::filesystem;
using bs::testing_layout::feltFile;
using bs::testing_layout::layoutFile;

// A file that can't be opened reads as an empty string, with no failure raised here. Binary mode
// keeps line ends as they are, so comparing two results compares the files byte for byte.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so the text is
// written out before a later run() starts the tool.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The felt description with one piece of text replaced.
std::string feltWith(const std::string& from, const std::string& to) {
    std::string text = readText(feltFile());
    const auto at = text.find(from);
    // Text that is not in the felt counts as a failure, since the case would otherwise test an
    // unchanged felt. Only the first match is replaced, so a case has to quote enough around a
    // value to hit the entry it means.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class LayoutGenProcess : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bs_layoutgen_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The directory name comes from the seed and the test's name and can recur, so files left
        // by a run that never reached TearDown are removed first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the tool; its messages go to a file so that the test can read them.
    int run(const std::string& args) {
        // Each run overwrites both capture files, so errors() shows the messages of the latest run
        // only.
        const std::string command = std::string(BS_LAYOUTGEN_EXECUTABLE) + " " + args + " >" + (dir_ / "out.txt").string() +
                                    " 2>" + (dir_ / "err.txt").string();
        const int status = std::system(command.c_str());
        // A command that did not exit normally gives -1, which matches none of the codes the tests
        // expect (0, 1 and 2).
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors() const { return readText(dir_ / "err.txt"); }

    fs::path dir_;
};

TEST_F(LayoutGenProcess, SameFeltSameBytesAsTheCommittedLayout) {
    const fs::path a = dir_ / "a.json", b = dir_ / "b.json";
    ASSERT_EQ(run("--felt " + feltFile().string() + " --out " + a.string()), 0) << errors();
    ASSERT_EQ(run("--felt " + feltFile().string() + " --out " + b.string()), 0) << errors();
    const std::string first = readText(a);
    // Two missing files would both read as empty and compare equal, so the output has to hold
    // something before the comparisons below mean anything.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, readText(b));
    EXPECT_EQ(first, readText(layoutFile())) << "assets/table/layout.json is stale: run brightstake-layoutgen";
    EXPECT_EQ(run("--felt " + feltFile().string() + " --out " + layoutFile().string() + " --check"), 0) << errors();
}

TEST_F(LayoutGenProcess, ABadFeltFailsAndLeavesTheOldLayoutAlone) {
    const fs::path felt = dir_ / "felt.json", out = dir_ / "layout.json";
    // A marker for the later reads: a failing run that opened the output for writing would already
    // have wiped it.
    writeText(out, "previous");
    // One misspelt name yields two problems: hard8 has lost its region, and hardd8 is a region for
    // no known line. Both are expected from the same run, so the tool may not stop at the first.
    writeText(felt, feltWith("\"line\": \"hard8\"", "\"line\": \"hardd8\""));
    EXPECT_EQ(run("--felt " + felt.string() + " --out " + out.string()), 1);
    EXPECT_NE(errors().find("no region for the line \"hard8\""), std::string::npos) << errors();
    EXPECT_NE(errors().find("region \"hardd8\" is no tappable line"), std::string::npos) << errors();
    EXPECT_EQ(readText(out), "previous");

    writeText(felt, "{\"format\": \"brightstake-felt\"");
    EXPECT_EQ(run("--felt " + felt.string() + " --out " + out.string()), 1);
    EXPECT_NE(errors().find("not valid JSON"), std::string::npos) << errors();
    EXPECT_EQ(run("--felt " + (dir_ / "none.json").string() + " --out " + out.string()), 1);
    EXPECT_NE(errors().find("cannot open"), std::string::npos) << errors();
    EXPECT_EQ(readText(out), "previous");

    // The felt is good this time, but the output still holds "previous", so --check exits with 1
    // over the difference.
    EXPECT_EQ(run("--felt " + feltFile().string() + " --out " + out.string() + " --check"), 1);
    EXPECT_NE(errors().find("is not what"), std::string::npos) << errors();
    EXPECT_EQ(run("--bogus"), 2);
}

TEST(LayoutGenChecks, EachFaultOfTheFeltIsNamed) {
    struct Case {
        const char* what;
        std::string from, to, problem;
    };
    // Each edit keeps the felt parseable and breaks one rule of the layout. Rectangles are left,
    // top, right, bottom: moving the field's left edge from -0.25 to -0.35 pushes it into big8,
    // and moving a top edge from -1.45 to -1.55 takes prop7 over the border. The expected chip
    // position names are the line's name with a further digit, as in "big60" for a spot of big6.
    const Case cases[] = {
        {"a line without a region", "\"line\": \"prop11\", \"rect\"", "\"rect\"", "no region for the line \"prop11\""},
        {"a region past the far edge", "[-2.95, -1.45, -1.15, -1.1]", "[-2.95, -1.55, -1.15, -1.1]",
         "region \"prop7\" reaches off the felt"},
        {"overlapping regions", "[-0.25, 0.35, 2.45, 0.8]", "[-0.35, 0.35, 2.45, 0.8]",
         "regions \"field\" and \"big8\" overlap"},
        {"a line without chip spots", "{\"line\": \"comeodds9\", \"at\"", "{\"line\": \"comeodds99\", \"at\"",
         "no chip position \"comeodds92\""},
        {"a stack given twice", "{\"line\": \"field\", \"at\"", "{\"line\": \"come\", \"at\"", "\"come\" is given twice"},
        {"seats too close", "\"step\": [0.6, 0.0]}", "\"step\": [0.1, 0.0]}", "would touch"},
        {"a stack off the cloth", "[-0.995, 0.57]", "[-3.2, 0.57]", "chip position \"big60\" lies off the felt"},
        {"a puck position missing", "\"lay9\": [1.55, -0.9]", "\"lay99\": [1.55, -0.9]",
         "puck position \"lay9\" is given 0 times"},
    };
    for (const Case& c : cases) {
        const auto felt = bs::layoutgen::parseFelt(feltWith(c.from, c.to));
        ASSERT_TRUE(felt.felt) << c.what << ": " << felt.error;
        const auto built = bs::layoutgen::buildLayout(*felt.felt);
        // An edit may raise more than one problem, so all are joined and only the case's own has
        // to be among them.
        std::string all;
        for (const std::string& p : built.problems) all += p + "\n";
        EXPECT_NE(all.find(c.problem), std::string::npos) << c.what << ":\n" << all;
    }
    // The committed felt itself is clean.
    const auto felt = bs::layoutgen::loadFelt(feltFile().string());
    ASSERT_TRUE(felt.felt) << felt.error;
    EXPECT_TRUE(bs::layoutgen::buildLayout(*felt.felt).problems.empty());
}

TEST(LayoutGenChecks, TypingSlipsInTheFeltAreRejectedWithTheirPlace) {
    struct Case {
        std::string from, to, error;
    };
    // These slips stop in parseFelt, before a layout is built. The label case moves "PASS LINE" to
    // y = 0.275 while its area spans 1.1 to 1.45; the rectangle case swaps left and right, giving
    // 2.95 and -1.15.
    const Case cases[] = {
        {"\"labels\": [{\"text\": \"PASS LINE\"", "\"label\": [{\"text\": \"PASS LINE\"", "areas[0]: unknown member \"label\""},
        {"\"cloth\": \"#0B6A3A\"", "\"cloth\": \"#0B6A3\"", "cloth: expected a colour"},
        {"[-1.15, 1.1, 2.95, 1.45]", "[2.95, 1.1, -1.15, 1.45]", "areas[0].rect: expected [left, top, right, bottom]"},
        {"\"at\": [0.9, 1.275]", "\"at\": [0.9, 0.275]", "areas[0].labels[0].at: label \"PASS LINE\" lies outside its area"},
        {"{\"line\": \"passline\", \"at\": [0.9, 1.19], \"step\": [0.9, 0.0]}", "{\"line\": \"passline\", \"at\": [0.9, 1.19]}",
         "stacks[0]: give either \"seats\" or both \"at\" and \"step\""},
    };
    for (const Case& c : cases) {
        const auto felt = bs::layoutgen::parseFelt(feltWith(c.from, c.to));
        EXPECT_FALSE(felt.felt) << c.from;
        EXPECT_NE(felt.error.find(c.error), std::string::npos) << felt.error;
    }
}

}  // namespace

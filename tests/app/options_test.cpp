// The client's command line and the choice of the data directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/options.h"

using bs::app::parseOptions;

namespace {

// Feeds argument lists to parseOptions() and checks the values or the error text that come back,
// then checks which source resolveDataDir() takes the data directory from. The parse() helper
// builds the argument vector, so a test lists just the options themselves. The directory test
// works on the process environment and clears the variables it sets.
std::optional<bs::app::Options> parse(std::vector<const char*> args, std::string& error) {
    // The parser receives a main()-style vector whose first entry is the program name, so one is
    // put in front of the options.
    args.insert(args.begin(), "brightstake");
    return parseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), error);
}

TEST(OptionsTest, ReadsEveryOption) {
    std::string error;
    auto o = parse({"--headless", "--seconds", "12.5", "--data-dir", "/tmp/x", "--seed", "42", "--width", "800",
                    "--height", "600", "--screenshot", "a.png", "--quit-after", "3"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    // 12.5 has an exact binary form, so the comparison needs no tolerance.
    EXPECT_DOUBLE_EQ(o->seconds, 12.5);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_DOUBLE_EQ(o->quitAfter, 3);

    auto autoplay = parse({"--autoplay", "5"}, error);
    ASSERT_TRUE(autoplay);
    EXPECT_TRUE(autoplay->headless);  // autoplay always runs headless
}

TEST(OptionsTest, NumbersAreDigitsWithinTheirBounds) {
    std::string error;
    // The accepted edges: a bare trailing dot is fine, and 31536000 is the largest value allowed,
    // since 31536001 is refused below.
    for (const char* seconds : {"0.5", "2.", "12", "31536000"}) {
        auto o = parse({"--seconds", seconds}, error);
        ASSERT_TRUE(o) << seconds << ": " << error;
        EXPECT_GT(o->seconds, 0);
    }
    // Many of these, such as "inf", "nan", "1e3", "0x10", " 5" and "+5", would be accepted by
    // strtod, so the parser has to be stricter than the C library. A lone dot has no digit, and
    // zero is refused in both spellings.
    for (const char* seconds : {"0", "0.0", ".", "", "inf", "1e308", "1e3", "0x10", " 5", "5 ", "+5", "-5", "31536001",
                                "nan", "1.5.2"}) {
        EXPECT_FALSE(parse({"--seconds", seconds}, error)) << "\"" << seconds << "\"";
        EXPECT_NE(error.find("--seconds"), std::string::npos) << error;
    }
    // Rounds are whole numbers from 1 to 1000000, both ends included.
    for (const char* rounds : {"0", "-1", "0x10", " 5", "5 ", "1e3", "1000001", "+3"})
        EXPECT_FALSE(parse({"--autoplay", rounds}, error)) << "\"" << rounds << "\"";
    // The upper bound itself passes, and zero is a valid seed although it is refused as a number
    // of rounds.
    auto most = parse({"--autoplay", "1000000", "--seed", "0"}, error);
    ASSERT_TRUE(most) << error;
    EXPECT_EQ(most->autoplayRounds, 1000000);
    // resolveDataDir() takes an empty string to mean that no directory was given, so an explicit
    // empty one has to be stopped here.
    EXPECT_FALSE(parse({"--data-dir", ""}, error));
    EXPECT_NE(error.find("--data-dir"), std::string::npos);
    auto temp = parse({"--temp-profile"}, error);
    ASSERT_TRUE(temp);
    EXPECT_TRUE(temp->tempProfile);
}

TEST(OptionsTest, DataDirectoryPrecedence) {
    // The last argument makes setenv replace a value the caller's environment may already hold.
    setenv("BRIGHTSTAKE_DATA_DIR", "/env/dir", 1);
    EXPECT_EQ(bs::app::resolveDataDir("/opt/dir"), "/opt/dir");
    EXPECT_EQ(bs::app::resolveDataDir(""), "/env/dir");
    // The variable must go first: while it is set it wins, and the XDG branch would not be
    // reached.
    unsetenv("BRIGHTSTAKE_DATA_DIR");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    // The XDG directory is shared between programs, so a subfolder is appended to it, whereas
    // /env/dir above is used as it stands.
    EXPECT_EQ(bs::app::resolveDataDir(""), "/xdg/brightstake");
    unsetenv("XDG_DATA_HOME");
}

}  // namespace

// brightstake-sim run as a process: settle lines through standard input and output, a short
// JSON run, and the exit codes of bad options.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 unless the process ended by itself, which keeps a crash apart from the
// codes 0, 1 and 2 that the tests expect.
struct ProcessResult {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;
};

// Each test works in a directory of its own, because runSim writes to fixed file names and two
// tests running at once would overwrite each other's input and output.
class SimProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates test binaries running in parallel, and the test name separates
        // the tests inside one binary.
        dir_ = fs::path(::testing::TempDir()) / ("bs_sim_" + std::to_string(::getpid()) + "_" + info->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the simulator through the shell and waits for it to end, so its files are complete when
    // they are read back. The arguments are not quoted, which lets the shell split them into
    // words. A second call in one test replaces the files of the first.
    ProcessResult runSim(const std::string& args, const std::string& input = "") {
        const fs::path in = dir_ / "in.txt", out = dir_ / "out.txt", err = dir_ / "err.txt";
        // The temporary stream is closed at the end of this statement, so the input is on disk
        // before the process opens it.
        std::ofstream(in) << input;
        const std::string command = std::string("'") + BS_SIM_EXECUTABLE + "' " + args + " < '" + in.string() +
                                    "' > '" + out.string() + "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        ProcessResult result;
        // The status from system() is a wait status and not the exit code, so it has to be
        // unpacked. Death by a signal gives -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream outFile(out);
        for (std::string line; std::getline(outFile, line);) result.out.push_back(line);
        std::stringstream errText;
        // An empty error file sets the fail bit on errText, but str() still gives the empty string
        // that is wanted.
        errText << std::ifstream(err).rdbuf();
        result.err = errText.str();
        return result;
    }

    fs::path dir_;
};

TEST_F(SimProcessTest, SettleAnswersEveryLineAndGoesOnAfterBadOnes) {
    const std::string input =
        "{\"book\": {\"passline\": 10}, \"come_out\": true, \"marker\": 0, \"dice\": [3, 4]}\n"
        "\n"
        "this is not json\n"
        "{\"book\": {\"buy5\": 100}, \"come_out\": false, \"marker\": 8, \"dice\": [1, 4]}\n"
        "{\"book\": {\"passline\": 10}, \"come_out\": true, \"marker\": 6, \"dice\": [3, 4]}\r\n"
        "{\"book\": {\"field\": 10, \"lay4\": 41}, \"come_out\": true, \"dice\": [2, 5]}";
    const ProcessResult r = runSim("settle", input);
    EXPECT_EQ(r.exitCode, 1);  // some lines were refused
    ASSERT_EQ(r.out.size(), 5u);
    // The pass line's odds are listed with 0 although the book has none, since odds are settled
    // beside their base line.
    EXPECT_EQ(r.out[0], R"({"won":[["passline",20],["passlineodds",0]],"lost":[],"moved":[],"pushed":[]})");
    EXPECT_EQ(r.out[1], R"({"error":"line 3: not valid JSON"})");
    EXPECT_EQ(r.out[2], R"({"won":[["buy5",241]],"lost":[],"moved":[],"pushed":[]})");
    EXPECT_NE(r.out[3].find("\"error\":\"line 5: "), std::string::npos) << r.out[3];
    EXPECT_EQ(r.out[4], R"({"won":[["lay4",60]],"lost":[["field",10]],"moved":[],"pushed":[]})");
}

TEST_F(SimProcessTest, SettleRefusesARunawayLineAndGoesOn) {
    // Ten megabytes of "[" on one line, then a good line.
    const std::string input = std::string(10 * 1024 * 1024, '[') + "\n" +
                              "{\"book\": {\"field\": 10}, \"come_out\": true, \"dice\": [1, 1]}\n";
    const ProcessResult r = runSim("settle", input);
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.out.size(), 2u);
    EXPECT_EQ(r.out[0], R"({"error":"line 1: longer than 65536 bytes, not read"})");
    EXPECT_EQ(r.out[1], R"({"won":[["field",30]],"lost":[],"moved":[],"pushed":[]})");
}

TEST_F(SimProcessTest, SettleWithOnlyGoodLinesExitsZero) {
    // An empty book is a good line and gets four empty lists, unlike a blank line, which gets no
    // answer.
    const ProcessResult r = runSim("settle", "{\"book\": {}, \"come_out\": true, \"dice\": [1, 1]}\n");
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0], R"({"won":[],"lost":[],"moved":[],"pushed":[]})");
}

TEST_F(SimProcessTest, JsonRunParsesAndConservesChips) {
    const ProcessResult r = runSim("run --strategy pass-odds --rolls 5000 --seed 42 --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.out.size(), 1u);
    const auto report = nlohmann::json::parse(r.out[0]);
    for (const char* key : {"strategy", "rolls", "shooters", "staked", "returned", "edge", "ci95", "come_out_rolls",
                            "point_rolls", "rolls_per_second"}) {
        EXPECT_TRUE(report.contains(key)) << key;
    }
    EXPECT_EQ(report["strategy"], "pass-odds");
    EXPECT_EQ(report["rolls"], 5000);
    EXPECT_EQ(report["come_out_rolls"].get<long>() + report["point_rolls"].get<long>(), 5000);
    const long staked = report["staked"], returned = report["returned"];
    EXPECT_EQ(report["bankroll_change"].get<long>(), returned - staked);
    // The edge is the share of the staked chips that the house kept, so it is negative when the
    // player came out ahead.
    EXPECT_DOUBLE_EQ(report["edge"].get<double>(), static_cast<double>(staked - returned) / static_cast<double>(staked));
    ASSERT_EQ(report["ci95"].size(), 2u);
    EXPECT_LE(report["ci95"][0].get<double>(), report["edge"].get<double>());
    EXPECT_GE(report["ci95"][1].get<double>(), report["edge"].get<double>());

    // The same seed gives the same session.
    const auto again = nlohmann::json::parse(runSim("run --strategy pass-odds --rolls 5000 --seed 42 --json").out.at(0));
    EXPECT_EQ(again["returned"], report["returned"]);
    EXPECT_EQ(again["threads"], report["threads"]);
}

TEST_F(SimProcessTest, ThreadedRunsRepeatForTheirThreadCount) {
    // The speed is measured time and differs between equal runs, so it is taken out before whole
    // reports are compared. The check on the exit code is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    auto report = [this](const std::string& threads) {
        const ProcessResult r = runSim("run --strategy dontpass-odds --rolls 40000 --seed 8 --json --threads " + threads);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        auto json = nlohmann::json::parse(r.out.at(0));
        json.erase("rolls_per_second");
        return json;
    };
    const auto four = report("4");
    EXPECT_EQ(four["threads"], 4);
    EXPECT_EQ(four["rolls"], 40000);
    EXPECT_EQ(report("4"), four);
    EXPECT_NE(report("1")["returned"], four["returned"]);
}

TEST_F(SimProcessTest, TextRunAndStrategyList) {
    const ProcessResult text = runSim("run --strategy field --rolls 100 --seed 1");
    EXPECT_EQ(text.exitCode, 0);
    ASSERT_FALSE(text.out.empty());
    // A find from the back that starts at position 0 can match only at the start, so this tests
    // for a prefix.
    EXPECT_EQ(text.out[0].rfind("strategy", 0), 0u);
    const ProcessResult list = runSim("run --list");
    EXPECT_EQ(list.exitCode, 0);
    ASSERT_EQ(list.out.size(), 6u);
    EXPECT_EQ(list.out[0].rfind("pass-odds", 0), 0u);
}

TEST_F(SimProcessTest, BadOptionsExitTwoWithAMessage) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Bad options exit with 2, which keeps them apart from the 1 of refused settle lines. In the
    // last case each value is in range by itself, and even the stakes fit: 4,000,000,000 times
    // 2,147,483,647 is about 8.6e18, below the 9.2e18 of 64 bits. Only the possible winnings on
    // top pass the limit.
    for (const Case& c : {Case{"", "a command is needed"}, Case{"deal", "unknown command 'deal'"},
                          Case{"settle --fast", "settle takes no options"},
                          Case{"run --strategy field --rolls ten --seed 1", "--rolls needs"},
                          Case{"run --strategy field --rolls 10 --seed 1 --dice loaded", "unknown dice 'loaded'"},
                          Case{"run --strategy field --rolls 4000000000 --seed 1 --stake 2147483647 --table-limit 9000000000000000000",
                               "more chips than 64 bits count"}}) {
        const ProcessResult r = runSim(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << " -> " << r.err;
    }
}

}  // namespace

// The client binary run headless, as an operator or a script would run it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Starts the built client through a shell and judges it from outside, by its exit status, its
// combined output and the rows it leaves in prefs.db. run carries out one whole client run and
// storedText reads one stored value back through SQLite. The fixture gives each test its own data
// directory path and clears it before and after.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// The arguments reach the shell unquoted, so a path passed in must hold no spaces or shell
// characters. Standard error is folded into the output, which lets the tests find messages on
// either stream.
RunResult run(const std::string& arguments) {
    RunResult r;
    const std::string command = std::string(BRIGHTSTAKE_CLIENT) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    // The output is read to its end before pclose, so the client can't stall on a full pipe or
    // lose its reader halfway.
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    const int status = pclose(pipe);
    // A client ended by a signal gives -1, which matches none of the statuses expected below.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Empty when the file can't be opened, the query can't be prepared or the key has no row. Opening
// read-only also means that a missing database isn't created by looking at it.
std::optional<std::string> storedText(const std::filesystem::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    std::optional<std::string> value;
    if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The text belongs to the statement, so it has to be copied into the string before
        // sqlite3_finalize.
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return value;
}

// The directory name joins the run's seed and the test's name. A seed can come up again, so SetUp
// removes what an interrupted run may have left. The directory itself isn't created here; tests
// that need it beforehand make it.
struct ClientRunTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("bs-client-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(ClientRunTest, HeadlessRunLeavesASavedProfile) {
    const RunResult r = run("--headless --seconds 12 --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto db = dir / "prefs.db";
    ASSERT_TRUE(std::filesystem::exists(db));
    EXPECT_EQ(storedText(db, "_firstTime"), "False");
    EXPECT_EQ(storedText(db, "_balance"), "10000");
    const auto name = storedText(db, "_name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->rfind("Guest", 0), 0u);

    // A second run keeps the same profile.
    ASSERT_EQ(run("--headless --seconds 1 --data-dir " + dir.string()).exitCode, 0);
    // name is known to hold a value here, so a missing row fails as well as a changed one.
    EXPECT_EQ(storedText(db, "_name"), name);
}

TEST_F(ClientRunTest, AnUnknownSettingIsSaidOnceAtStartUp) {
    std::filesystem::create_directories(dir);
    const auto settings = dir / "settings.conf";
    std::FILE* f = std::fopen(settings.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The misspelt key stands on two lines with different values, which is what puts "once" to the
    // test. The other two keys must pass without a complaint, one of them with slashes and a #
    // inside its value.
    std::fputs("game.hots = 10.0.0.9\nlog.stderr = 1\ngame.hots = 10.0.0.8\nstore.android = https://store.example/app#top\n", f);
    std::fclose(f);
    const RunResult r = run("--headless --seconds 1 --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string said = "unknown setting \"game.hots\"";
    const auto first = r.output.find(said);
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(said, first + 1), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("unknown setting \"log.stderr\""), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("unknown setting \"store.android\""), std::string::npos) << r.output;
}

TEST_F(ClientRunTest, BadOptionsAreRefusedWithAReason) {
    // In turn: a missing value, a value that is no number, an unknown option and a negative count.
    for (const char* args : {"--seconds", "--seconds soon", "--frobnicate", "--autoplay -3"}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << args;
    }
}

TEST_F(ClientRunTest, AnUnusableDataDirectoryIsReported) {
    std::filesystem::create_directories(dir);
    // A plain file as the parent makes the directory below it impossible to create, even for root,
    // whom permission bits wouldn't stop.
    const auto file = dir / "not-a-dir";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    const RunResult r = run("--headless --seconds 1 --data-dir " + file.string() + "/sub");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("data directory"), std::string::npos);
}

}  // namespace

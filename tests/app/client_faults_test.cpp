// The client binary against real faults: bad option values, a second copy on the same data
// directory, kills at random moments of a table visit, a full disk, a read-only folder, an
// unreadable and a damaged profile. In each the real profile is intact afterwards and the
// player was told.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/sanitized.h"
#include "support/scratch_mount.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using bs::testfiles::ChildProcess;
using bs::testfiles::ScratchMount;
using bs::testfiles::TempDir;

struct ClientRun {
    int exitCode = -1;
    std::string output;
};

ClientRun client(const std::vector<std::string>& args) {
    ChildProcess child(BRIGHTSTAKE_CLIENT, args);
    ClientRun r;
    r.output = child.readAll();
    r.exitCode = child.exitCode();
    return r;
}

std::optional<std::string> storedText(const fs::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return value;
}

bool exec(const fs::path& db, const std::string& sql, bool keepLog = false) {
    sqlite3* handle = nullptr;
    bool ok = sqlite3_open(db.c_str(), &handle) == SQLITE_OK;
    if (ok && keepLog) sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ok = ok && sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok;
}

// A profile made by the game itself, then given a balance no fresh profile has.
void makeProfile(const fs::path& dir, const std::string& balance = "777") {
    ASSERT_EQ(client({"--headless", "--seconds", "1", "--data-dir", dir.string()}).exitCode, 0);
    ASSERT_TRUE(exec(dir / "prefs.db", "UPDATE prefs SET value = '" + balance + "' WHERE key = '_balance'"));
}

bool nothingMovedAside(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find("broken") != std::string::npos) return false;
    return true;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ClientOptionsTest, NonsensicalValuesAreRefusedWithExitStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "0"},      {"--seconds", "inf"},      {"--seconds", "1e308"},  {"--seconds", "0x10"},
        {"--seconds", " 5"},     {"--seconds", "5 "},       {"--seconds", "-1"},     {"--seconds", "nan"},
        {"--quit-after", "inf"}, {"--autoplay", "0"},       {"--autoplay", "0x10"},  {"--autoplay", " 5"},
        {"--autoplay", "1e3"},   {"--autoplay", "99999999999"}, {"--width", "0"},    {"--data-dir", ""},
    };
    for (const auto& args : cases) {
        const std::string shown = args[0] + " '" + args[1] + "'";
        const ClientRun r = client(args);
        EXPECT_EQ(r.exitCode, 2) << shown << "\n" << r.output;
        EXPECT_TRUE(contains(r.output, args[0])) << shown << ": the message names the option\n" << r.output;
        EXPECT_TRUE(contains(r.output, "usage:")) << shown;
    }
}

TEST(ClientLockTest, ASecondCopyOnTheSameDirectoryStopsOrPlaysOnATemporaryProfile) {
    TempDir dir("bs-lock");
    makeProfile(dir.path);
    const fs::path db = dir.path / "prefs.db";

    // The first copy runs until it is killed; its first log line comes after the lock is taken.
    ChildProcess first(BRIGHTSTAKE_CLIENT, {"--headless", "--data-dir", dir.path.string()});
    ASSERT_TRUE(first.readLine()) << "the first copy did not start";

    const ClientRun second = client({"--headless", "--seconds", "12", "--data-dir", dir.path.string()});
    EXPECT_EQ(second.exitCode, 4) << second.output;
    EXPECT_TRUE(contains(second.output, "is in use by another copy of the game (process " + std::to_string(first.pid()) + ")"))
        << second.output;
    EXPECT_TRUE(contains(second.output, "--temp-profile")) << second.output;

    const ClientRun temporary = client({"--headless", "--seconds", "12", "--temp-profile", "--data-dir", dir.path.string()});
    EXPECT_EQ(temporary.exitCode, 0) << temporary.output;
    std::smatch where;
    ASSERT_TRUE(std::regex_search(temporary.output, where, std::regex("temporary profile in (\\S+),"))) << temporary.output;
    EXPECT_FALSE(fs::exists(where[1].str())) << "the temporary profile is removed when its game ends";
    EXPECT_TRUE(contains(temporary.output, "profile: saving, balance 10000")) << "it played on a fresh profile";
    EXPECT_TRUE(contains(temporary.output, "told the player: Another copy of the game is using your profile"))
        << temporary.output;

    EXPECT_EQ(storedText(db, "_balance"), "777") << "neither copy wrote the first copy's profile";

    // A killed holder leaves no lock behind.
    first.kill(SIGKILL);
    first.wait();
    const ClientRun after = client({"--headless", "--seconds", "1", "--data-dir", dir.path.string()});
    EXPECT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(storedText(db, "_balance"), "777");
}

// What a killed run's output says about its saves: the balance of the last save that
// finished, and that of one that had begun when the kill came (it may or may not have landed).
// Each round's save is also checked against what the seat itself says leaving would give
// right after it (`unlike` counts the rounds where the two differ).
struct SaveTrail {
    std::optional<std::string> last;
    std::optional<std::string> begun;
    bool seated = false;
    bool finished = false;
    int rounds = 0;
    int unlike = 0;
};

SaveTrail trailOf(const std::string& output) {
    SaveTrail trail;
    static const std::regex saving("^profile: saving, balance (\\d+)$");
    static const std::regex settled("^autoplay: round \\d+ settled, leaving now gives (\\d+)$");
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, settled)) {
            ++trail.rounds;
            if (trail.last != m[1].str()) ++trail.unlike;
        } else if (std::regex_match(line, m, saving)) {
            trail.begun = m[1].str();
        } else if (line == "profile: saved" && trail.begun) {
            trail.last = trail.begun;
            trail.begun.reset();
        } else if (line.rfind("table: seated", 0) == 0) {
            trail.seated = true;
        } else if (line.rfind("{\"start_balance\"", 0) == 0) {
            trail.finished = true;
        }
    }
    return trail;
}

TEST(ClientKillTest, AKillAtAnyMomentOfAVisitComesBackWithTheLastSave) {
    TempDir dir("bs-kill");
    ASSERT_EQ(client({"--headless", "--seconds", "1", "--data-dir", dir.path.string()}).exitCode, 0);
    const fs::path db = dir.path / "prefs.db";
    std::string balance = storedText(db, "_balance").value_or("?");

    // 50 kills; 10 under the sanitizers, where each visit costs many times as much and the
    // memory checks see the same code paths (BRIGHTSTAKE_FULL_REPEATS=1 for all 50 there).
    const int wanted = bs::testfiles::repeats(50, 10);
    std::mt19937 rng(20261224);
    int kills = 0, atTable = 0, matched = 0, matchedInFlight = 0, rounds = 0;
    for (int attempt = 0; kills < wanted && attempt < 2 * wanted; ++attempt) {
        ChildProcess game(BRIGHTSTAKE_CLIENT, {"--headless", "--autoplay", "120", "--seed", std::to_string(attempt + 1),
                                               "--data-dir", dir.path.string()});
        // Killed after a random number of lines of its output: anywhere from the home screen to
        // the walk out, while chips fly, dice roll or a save is being written.
        const int after = static_cast<int>(rng() % 700) + 1;
        for (int n = 0; n < after && game.readLine(); ++n) {
        }
        game.kill(SIGKILL);
        const std::string output = game.readAll();
        const int status = game.wait();
        const SaveTrail trail = trailOf(output);
        if (!WIFSIGNALED(status) || trail.finished) continue;  // it ended before the kill came
        ++kills;
        rounds += trail.rounds;
        EXPECT_EQ(trail.unlike, 0) << "a save during the visit did not store what leaving then gave";
        if (trail.seated) ++atTable;

        const ClientRun restart = client({"--headless", "--seconds", "1", "--data-dir", dir.path.string()});
        ASSERT_EQ(restart.exitCode, 0) << restart.output;
        // What the restarted game read is what it saves when it quits.
        const std::optional<std::string> found = trailOf(restart.output).last;
        ASSERT_TRUE(found) << restart.output;
        ASSERT_EQ(storedText(db, "_balance"), *found);
        const std::string expected = trail.last.value_or(balance);
        if (*found == expected) {
            ++matched;
        } else if (trail.begun && *found == *trail.begun) {
            ++matched;
            ++matchedInFlight;
        } else {
            ADD_FAILURE() << "kill " << kills << ": the restart has " << *found << ", the last save stored " << expected
                          << (trail.begun ? " (a save of " + *trail.begun + " had begun)" : std::string());
        }
        balance = *found;
    }
    std::cout << "kills: " << kills << " (" << atTable << " seated at the table); restarts with the last save's balance: "
              << matched << " (" << matchedInFlight << " of them a save that was being written); " << rounds
              << " rounds' saves checked against the seat\n";
    RecordProperty("kills", kills);
    RecordProperty("matched", matched);
    EXPECT_EQ(kills, wanted);
    EXPECT_GE(atTable, wanted * 4 / 5) << "most kills should come while seated";
    EXPECT_EQ(matched, kills);
    EXPECT_GT(rounds, kills) << "the kills came during play";
}

TEST(ClientLogTest, TheDebugLogRotatesAtItsSetting) {
    TempDir dir("bs-log");
    setenv("BRIGHTSTAKE_LOG_MAX_BYTES", "1024", 1);
    const ClientRun r = client({"--autoplay", "40", "--data-dir", dir.path.string()});
    unsetenv("BRIGHTSTAKE_LOG_MAX_BYTES");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_GT(r.output.size(), 3u * 1024) << "the run logs more than the bound";
    EXPECT_LE(fs::file_size(dir.path / "debug.log"), 1024u);
    EXPECT_LE(fs::file_size(dir.path / "debug.log.1"), 1024u);
    EXPECT_FALSE(fs::exists(dir.path / "debug.log.2"));
}

// The faults a profile meets on a real disk, each through the client.
struct StorageFaultTest : ::testing::Test {
    // Runs the game to its home screen, where it tells the player.
    ClientRun play(const fs::path& dir) { return client({"--headless", "--seconds", "14", "--data-dir", dir.string()}); }
};

TEST_F(StorageFaultTest, AFullDiskKeepsTheProfileAndThePlayerIsTold) {
    ScratchMount disk(1024 * 1024);
    if (!disk.unavailable().empty()) GTEST_SKIP() << "needs a real full file system: " << disk.unavailable();
    makeProfile(disk.path());
    disk.fill();

    const ClientRun r = play(disk.path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "told the player: Your profile cannot be saved: prefs.db cannot be written: the disk is full"))
        << r.output;
    // The money check reads the file: a visit whose saves never reached it fails the check.
    // (The seed plays a visit that ends with another balance than it began with.)
    const ClientRun autoplay = client({"--autoplay", "5", "--seed", "1", "--data-dir", disk.path().string()});
    ASSERT_FALSE(contains(autoplay.output, "\"final_balance\":777,")) << autoplay.output;
    EXPECT_EQ(autoplay.exitCode, 3) << autoplay.output;
    EXPECT_TRUE(contains(autoplay.output, "the profile's file holds 777")) << autoplay.output;

    disk.removeFiller();
    EXPECT_EQ(storedText(disk.path() / "prefs.db", "_balance"), "777");
    EXPECT_TRUE(nothingMovedAside(disk.path()));
    // With room again, the next game saves as usual.
    const ClientRun again = client({"--autoplay", "5", "--seed", "1", "--data-dir", disk.path().string()});
    EXPECT_EQ(again.exitCode, 0) << again.output;
}

TEST_F(StorageFaultTest, AReadOnlyFolderKeepsTheProfileAndThePlayerIsTold) {
    ScratchMount disk(1024 * 1024);
    if (!disk.unavailable().empty()) GTEST_SKIP() << "needs a real read-only mount: " << disk.unavailable();
    makeProfile(disk.path());
    const std::string before = bs::testfiles::readFile(disk.path() / "prefs.db");
    ASSERT_TRUE(disk.setReadOnly(true));

    const ClientRun r = play(disk.path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "told the player: Your profile cannot be saved: prefs.db cannot be written: the "
                                   "profile's file or folder is read-only"))
        << r.output;
    EXPECT_TRUE(contains(r.output, "profile: saving, balance 777")) << "the game played on with the profile it read";

    ASSERT_TRUE(disk.setReadOnly(false));
    EXPECT_TRUE(bs::testfiles::readFile(disk.path() / "prefs.db") == before);
    EXPECT_TRUE(nothingMovedAside(disk.path()));
}

TEST_F(StorageFaultTest, AnUnreadableProfileIsLeftAloneAndThePlayerIsTold) {
    TempDir dir("bs-unreadable");
    // Root reads every file, so the unreadable profile is a folder standing in its place.
    fs::create_directories(dir.path / "prefs.db");
    std::ofstream(dir.path / "prefs.db" / "inside") << "kept";

    const ClientRun r = play(dir.path);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "told the player: Your profile cannot be saved: prefs.db cannot be read")) << r.output;
    EXPECT_TRUE(fs::is_directory(dir.path / "prefs.db"));
    EXPECT_EQ(bs::testfiles::readFile(dir.path / "prefs.db" / "inside"), "kept");
    EXPECT_TRUE(nothingMovedAside(dir.path));
}

TEST_F(StorageFaultTest, ADamagedProfileIsKeptAsFoundWithItsLogAndThePlayerIsTold) {
    TempDir dir("bs-damaged");
    makeProfile(dir.path);
    const fs::path db = dir.path / "prefs.db";
    // The last change still in the write-ahead log, then damage in the file's schema page
    // (which the log does not hold).
    ASSERT_TRUE(exec(db, "UPDATE prefs SET value = '778' WHERE key = '_balance'", true));
    ASSERT_GT(fs::file_size(db.string() + "-wal"), 0u);
    std::string bytes = bs::testfiles::readFile(db);
    ASSERT_GE(bytes.size(), 8192u);
    for (std::size_t i = 100; i < 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    std::ofstream(db, std::ios::binary | std::ios::trunc) << bytes;
    const std::string wal = bs::testfiles::readFile(db.string() + "-wal");

    const ClientRun r = play(dir.path);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::smatch kept;
    ASSERT_TRUE(std::regex_search(r.output, kept, std::regex("told the player: Your profile was damaged and could not be "
                                                             "read\\. It is kept as (prefs\\.db\\.broken-\\S+) and")))
        << r.output;
    const fs::path aside = dir.path / kept[1].str();
    EXPECT_TRUE(bs::testfiles::readFile(aside) == bytes) << "the damaged file was changed";
    EXPECT_TRUE(bs::testfiles::readFile(aside.string() + "-wal") == wal) << "its log was changed or lost";
    EXPECT_TRUE(fs::exists(aside.string() + "-shm"));
}

}  // namespace

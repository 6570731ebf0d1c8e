// The SQLite preference store: kinds, flushes, failed flushes and unusable files.
#include <sqlite3.h>

#include <cmath>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <limits>

#include "support/scratch_mount.h"

#include "profile_fixture.h"

using bs::platform::SqlitePreferences;
using namespace bs::test;

namespace {

// Runs the preference store on real files in a temporary folder and compares what the open object
// answers with what a second store, opened on the same path, reads back. The tests go from value
// kinds and flush timing to files that are locked, damaged, on a full disk, read-only or
// unreadable. Helpers build those files through the store itself or through raw SQLite, which can
// write states the store would not. The debug log goes to the same folder, so that some tests can
// search it for the expected message.
struct SqlitePreferencesTest : ::testing::Test {
    // Declared first because the log and the path are built from it; it is also destroyed last,
    // after the log file is closed.
    TempDir dir;
    LogCapture log{dir.path};
    std::string path = (dir.path / "prefs.db").string();
};

TEST_F(SqlitePreferencesTest, ValuesKeepTheirKindAcrossReopening) {
    {
        // The scope closes this store before the next one opens, so the values checked below come
        // from the file and not from memory.
        SqlitePreferences p(path);
        p.setString("name", "Ann");
        p.setInt("count", -7);
        p.setFloat("timer", 12.25f);
        // SQLite turns a NaN bound as a real number into NULL, so a plain write would not bring it
        // back.
        p.setFloat("odd", std::nanf(""));
        // This key survives only if it is treated as data: pasted into the SQL text, its quote
        // would end the string and the rest would run as a statement.
        p.setString("x'); DROP TABLE prefs; --", "still data");
        ASSERT_TRUE(p.flush());
    }
    SqlitePreferences p(path);
    EXPECT_EQ(p.getString("name", "?"), "Ann");
    EXPECT_EQ(p.getInt("count", 0), -7);
    EXPECT_EQ(p.getFloat("timer", 0), 12.25f);
    // NaN is not equal to itself, so an equality check could not be used.
    EXPECT_TRUE(std::isnan(p.getFloat("odd", 0)));
    EXPECT_EQ(p.getString("x'); DROP TABLE prefs; --", "?"), "still data");
    // Another kind than the stored one gives the fallback; the key still exists.
    EXPECT_EQ(p.getString("count", "fb"), "fb");
    EXPECT_EQ(p.getInt("name", 42), 42);
    // There is no conversion between number kinds either: the stored -7 does not come back as
    // -7.0f.
    EXPECT_EQ(p.getFloat("count", 1.5f), 1.5f);
    EXPECT_TRUE(p.hasKey("count"));
    EXPECT_FALSE(p.hasKey("missing"));
    // A key may change its kind.
    p.setInt("name", 3);
    EXPECT_EQ(p.getInt("name", 0), 3);
    EXPECT_EQ(p.getString("name", "fb"), "fb");
}

TEST_F(SqlitePreferencesTest, ChangesReachTheFileOnlyAtFlush) {
    SqlitePreferences p(path);
    p.setString("a", "1");
    p.setString("gone", "x");
    ASSERT_TRUE(p.flush());
    p.setString("a", "2");
    p.deleteKey("gone");
    EXPECT_EQ(p.getString("a", ""), "2");
    EXPECT_FALSE(p.hasKey("gone"));
    // The temporary store opens the file, reads it and closes it within the statement, so it sees
    // what is saved and none of the changes waiting in p.
    EXPECT_EQ(SqlitePreferences(path).getString("a", ""), "1");
    EXPECT_TRUE(SqlitePreferences(path).hasKey("gone"));
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(p.pendingCount(), 0u);
    EXPECT_EQ(SqlitePreferences(path).getString("a", ""), "2");
    EXPECT_FALSE(SqlitePreferences(path).hasKey("gone"));
}

TEST_F(SqlitePreferencesTest, AFailedFlushKeepsItsChangesForTheNextOne) {
    // With no busy timeout, the flush that meets the lock below fails at once instead of waiting
    // for it.
    SqlitePreferences p(path, {.busyTimeoutMs = 0});
    p.setString("balance", "100");
    ASSERT_TRUE(p.flush());

    // Another connection holds the write lock, so this flush cannot write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock right away; a plain BEGIN would take none until its first
    // statement.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    p.setString("balance", "250");
    p.setInt("level", 3);
    EXPECT_FALSE(p.flush());
    // The two are balance and level. The earlier "100" was already written and no longer counts.
    EXPECT_EQ(p.pendingCount(), 2u);
    EXPECT_NE(log.text().find("flush failed"), std::string::npos);
    EXPECT_EQ(p.getString("balance", ""), "250");

    // Ending the transaction frees the lock. Nothing is set again after this, so the next flush
    // can only write what the failed one kept.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(p.flush());
    SqlitePreferences again(path);
    EXPECT_EQ(again.getString("balance", ""), "250");
    EXPECT_EQ(again.getInt("level", 0), 3);
}

// Runs raw SQL on the file, which is created if it does not exist. The function returns void
// because the ASSERT macros need that, and a failed one leaves only this function while the caller
// goes on.
void makeForeignDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

void damagePages(const std::string& path) {
    {
        SqlitePreferences p(path);
        // 400 values of 200 bytes make at least 80,000 bytes, well above the 16,384 that the size
        // check asks for.
        for (int i = 0; i < 400; ++i) p.setString("key" + std::to_string(i), std::string(200, 'v'));
        ASSERT_TRUE(p.flush());
    }
    std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), 4u * 4096);
    // The first 4096 bytes stay intact, SQLite's header among them, so the file still looks like a
    // database and the damage shows only when later pages are read.
    for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    writeFile(path, bytes);
}

TEST_F(SqlitePreferencesTest, StoredFloatsBeyondSinglePrecisionTakeTheFallback) {
    struct Case {
        const char* stored;  // an SQL literal, as another program may have written it
        bool kept;
        float value;
    };
    // Finite numbers beyond the float range are refused: 3.5e38 is above the largest float, about
    // 3.4028e38, while that limit itself is kept. 1e-50 is too small for a float and becomes 0,
    // yet it counts as kept. 9e999 is already infinity in SQLite and stays so. 16777216 is an
    // integer literal and must still read as a float.
    const Case cases[] = {
        {"1e300", false, 0},
        {"-1e39", false, 0},
        {"3.5e38", false, 0},
        {"3.4028234663852886e38", true, std::numeric_limits<float>::max()},
        {"-3.4028234663852886e38", true, -std::numeric_limits<float>::max()},
        {"1e-50", true, 0.0f},
        {"9e999", true, std::numeric_limits<float>::infinity()},
        {"16777216", true, 16777216.0f},
        {"0.25", true, 0.25f},
    };
    {
        SqlitePreferences p(path);
        // Writing through the store first gives each row the float kind; the UPDATE statements
        // below replace the value alone.
        for (std::size_t i = 0; i < std::size(cases); ++i) p.setFloat("f" + std::to_string(i), 1.0f);
        ASSERT_TRUE(p.flush());
    }
    std::string sql;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        sql += "UPDATE prefs SET value = " + std::string(cases[i].stored) + " WHERE key = 'f" + std::to_string(i) + "';";
    makeForeignDatabase(path, sql.c_str());

    SqlitePreferences p(path);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "f" + std::to_string(i);
        // A refused value leaves its key absent, unlike a value of another kind, whose key still
        // exists. No case stores -2, so that result can only be the fallback.
        EXPECT_EQ(p.hasKey(key), cases[i].kept) << cases[i].stored;
        EXPECT_EQ(p.getFloat(key, -2.0f), cases[i].kept ? cases[i].value : -2.0f) << cases[i].stored;
    }
    EXPECT_NE(log.text().find("skipped \"f0\": float out of range"), std::string::npos) << log.text();
}

TEST_F(SqlitePreferencesTest, AnUnusableFileIsKeptAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // Each entry is unusable for its own reason: no SQLite header, a good header over damaged
    // pages, a sound database with a different table, and a prefs table whose user_version is 2.
    const Case cases[] = {
        {"not a database", [](const std::string& p) { writeFile(p, std::string(3000, 'x') + "not sqlite at all"); }},
        {"damaged pages", damagePages},
        {"another program's database",
         [](const std::string& p) { makeForeignDatabase(p, "CREATE TABLE scores(player TEXT, points INTEGER)"); }},
        {"a newer schema", [](const std::string& p) {
             makeForeignDatabase(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                                    "value NOT NULL) WITHOUT ROWID; PRAGMA application_id=1112756294; "
                                    "PRAGMA user_version=2");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so a file moved aside in one cannot be found by the next.
        TempDir here;
        const std::string file = (here.path / "prefs.db").string();
        c.make(file);
        // Read before the store opens the file, so that any change made while examining it would
        // show.
        const std::string before = readFile(file);

        SqlitePreferences p(file);
        EXPECT_TRUE(p.isPersistent());
        ASSERT_FALSE(p.movedAsidePath().empty());
        EXPECT_TRUE(readFile(p.movedAsidePath()) == before) << "the file moved aside was changed";
        EXPECT_NE(p.movedAsidePath().find("prefs.db.broken-"), std::string::npos);
        // The damaged file did hold key1. Nothing is rescued from it into the fresh store.
        EXPECT_FALSE(p.hasKey("key1"));
        p.setString("fresh", "yes");
        EXPECT_TRUE(p.flush());
        EXPECT_EQ(SqlitePreferences(file).getString("fresh", ""), "yes");
        // Opening the replacement again must accept it as it is, without moving it aside in turn.
        EXPECT_TRUE(SqlitePreferences(file).movedAsidePath().empty());
    }
    EXPECT_NE(log.text().find("was not usable"), std::string::npos);
}

TEST_F(SqlitePreferencesTest, AnEmptyFileOrAMissingFolderIsSimplyANewStore) {
    // SQLite takes a file of zero bytes as an empty database, so there is nothing to keep aside.
    writeFile(path, "");
    SqlitePreferences empty(path);
    EXPECT_TRUE(empty.movedAsidePath().empty());
    EXPECT_TRUE(empty.isPersistent());

    // Neither a nor b exists yet; the store has to create both folders.
    SqlitePreferences nested((dir.path / "a" / "b" / "prefs.db").string());
    EXPECT_TRUE(nested.isPersistent());
    nested.setInt("n", 1);
    EXPECT_TRUE(nested.flush());
}

TEST_F(SqlitePreferencesTest, WithNoFileThatCanBeMadeNothingIsClaimedSaved) {
    // A plain file where the folder should be: nothing can be created below it.
    writeFile(dir.path / "blocker", "file");
    SqlitePreferences p((dir.path / "blocker" / "prefs.db").string());
    EXPECT_FALSE(p.isPersistent());
    EXPECT_NE(p.saveProblem().find("prefs.db cannot be created"), std::string::npos) << p.saveProblem();
    p.setString("k", "v");
    EXPECT_FALSE(p.flush()) << "a change kept only in memory is not saved";
    EXPECT_EQ(p.getString("k", ""), "v");
    // The store must not replace the file in its way in order to create the folder.
    EXPECT_EQ(readFile(dir.path / "blocker"), "file");
}

// A profile with a few values, written and closed, and its bytes.
std::string makeProfile(const std::string& file) {
    {
        SqlitePreferences p(file);
        p.setString("_balance", "4321");
        p.setString("_name", "Ann");
        EXPECT_TRUE(p.flush());
    }
    return readFile(file);
}

// Looks for "broken" in the names directly inside the folder, the mark of a file moved aside.
// SQLite's own -wal and -shm files do not make the result false.
bool onlyTheProfileIsThere(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find("broken") != std::string::npos) return false;
    return true;
}

TEST_F(SqlitePreferencesTest, AFullDiskKeepsTheProfileAndSavesOnceThereIsRoomAgain) {
    bs::testfiles::ScratchMount disk(1024 * 1024);
    if (!disk.unavailable().empty()) GTEST_SKIP() << "needs a real full file system: " << disk.unavailable();
    const std::string file = (disk.path() / "prefs.db").string();
    makeProfile(file);

    // Opened while there is still room, so the failure comes from the flush and not from opening.
    SqlitePreferences p(file);
    ASSERT_TRUE(p.isPersistent());
    disk.fill();
    // 50 values of 8000 bytes are 400,000 bytes: too much for the filled disk, but within its
    // 1,048,576 once the filler is gone.
    for (int i = 0; i < 50; ++i) p.setString("big" + std::to_string(i), std::string(8000, 'x'));
    p.setString("_balance", "5000");
    EXPECT_FALSE(p.flush());
    EXPECT_NE(p.saveProblem().find("the disk is full"), std::string::npos) << p.saveProblem();
    EXPECT_EQ(p.getString("_balance", ""), "5000") << "the game plays on with its values";
    // A flush is all or nothing, so the failed one leaves the old balance readable.
    EXPECT_EQ(SqlitePreferences(file).getString("_balance", ""), "4321") << "the file still holds the last save";
    EXPECT_FALSE(p.flush()) << "still full";

    disk.removeFiller();
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(p.saveProblem(), "");
    EXPECT_EQ(p.pendingCount(), 0u);
    EXPECT_EQ(p.storedString("_balance"), "5000");
    // A full disk must not be mistaken for a damaged file.
    EXPECT_TRUE(onlyTheProfileIsThere(disk.path()));
}

TEST_F(SqlitePreferencesTest, AReadOnlyFolderServesTheProfileAndSavesOnceWritable) {
    bs::testfiles::ScratchMount disk(1024 * 1024);
    if (!disk.unavailable().empty()) GTEST_SKIP() << "needs a real read-only mount: " << disk.unavailable();
    const std::string file = (disk.path() / "prefs.db").string();
    const std::string before = makeProfile(file);
    ASSERT_TRUE(disk.setReadOnly(true));

    {
        SqlitePreferences p(file);
        // Reading and saving are reported apart: the profile was read from the file, but changes
        // cannot be kept there yet.
        EXPECT_FALSE(p.isPersistent());
        EXPECT_TRUE(p.readFromFile());
        EXPECT_NE(p.saveProblem().find("prefs.db cannot be written: the profile's file or folder is read-only"),
                  std::string::npos)
            << p.saveProblem();
        EXPECT_EQ(p.getString("_balance", ""), "4321") << "the profile read from the file, not defaults";
        p.setString("_balance", "4400");
        EXPECT_FALSE(p.flush());
        EXPECT_EQ(p.pendingCount(), 1u);

        // The same object stays open, so the flush itself has to find out that writing is possible
        // again.
        ASSERT_TRUE(disk.setReadOnly(false));
        EXPECT_TRUE(p.flush()) << p.saveProblem();
        EXPECT_EQ(p.saveProblem(), "");
    }
    SqlitePreferences again(file);
    EXPECT_EQ(again.getString("_balance", ""), "4400");
    // The name was not set in the read-only session; finding it shows that the late save went into
    // the old profile and not into a new one.
    EXPECT_EQ(again.getString("_name", ""), "Ann");
    EXPECT_TRUE(onlyTheProfileIsThere(disk.path()));
}

TEST_F(SqlitePreferencesTest, AFileThatCannotBeReadIsNeverMovedOrOverwritten) {
    // Root reads any file, so the unreadable profile is a folder in the file's place.
    std::filesystem::create_directories(path);
    writeFile(std::filesystem::path(path) / "inside", "kept");
    {
        SqlitePreferences p(path);
        EXPECT_FALSE(p.readFromFile());
        EXPECT_TRUE(p.movedAsidePath().empty());
        EXPECT_NE(p.saveProblem().find("prefs.db cannot be read"), std::string::npos) << p.saveProblem();
        p.setString("_balance", "10000");
        EXPECT_FALSE(p.flush());
        // A retry must fail as well, and must not clear the path to make room for a new file.
        EXPECT_FALSE(p.flush());
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(readFile(std::filesystem::path(path) / "inside"), "kept");
    EXPECT_TRUE(onlyTheProfileIsThere(dir.path));
}

// Runs `body` in a child process that has given up root for the user nobody; its exit code,
// or -1 when the child could not drop to that user.
int asNobody(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, because a process that has given up root may no longer change it.
        // Exit code 200 is reserved for a failed drop, so the body must not return it.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(200);
        // Ends the child without running the exit handlers or flushing the output buffers it
        // copied from the test process.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 200) return -1;
    return WEXITSTATUS(status);
}

TEST_F(SqlitePreferencesTest, AFileWithoutReadPermissionIsLeftAsItIs) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
    const std::string before = makeProfile(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The folder is open to the child, so only the file's own permission stands in its way.
    std::filesystem::permissions(dir.path, std::filesystem::perms::all);
    // A failed expectation in the child would be recorded in its own memory only, so each check
    // returns its own number: 1 if the file was read, 2 if the message is wrong, 3 if a save was
    // claimed.
    const int code = asNobody([&] {
        SqlitePreferences p(path);
        if (p.readFromFile()) return 1;
        if (p.saveProblem().find("prefs.db cannot be read") == std::string::npos) return 2;
        p.setString("_balance", "10000");
        if (p.flush()) return 3;
        return 0;
    });
    if (code == -1) GTEST_SKIP() << "could not run a child as the user nobody";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(readFile(path) == before);
    EXPECT_TRUE(onlyTheProfileIsThere(dir.path));
}

TEST_F(SqlitePreferencesTest, ADamagedFileIsMovedAsideWithItsLogExactlyAsFound) {
    // A profile whose last saves are still in its write-ahead log, then damage in the file.
    {
        SqlitePreferences p(path);
        for (int i = 0; i < 400; ++i) p.setString("key" + std::to_string(i), std::string(200, 'v'));
        ASSERT_TRUE(p.flush());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Closing the last connection normally copies the log into the database and deletes it; this
    // setting leaves the update in the -wal file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 'late' WHERE key = 'key1'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);
    std::string bytes = readFile(path);
    for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    writeFile(path, bytes);
    // Both copies are taken before the store opens the path, since opening a database can itself
    // fold the log into it.
    const std::string wal = readFile(path + "-wal");

    SqlitePreferences p(path);
    const std::string kept = p.movedAsidePath();
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(readFile(kept) == bytes) << "the damaged file was changed";
    EXPECT_TRUE(readFile(kept + "-wal") == wal) << "its log was changed or lost";
    // Only its presence is checked: the -shm file is an index that SQLite can rebuild from the
    // log.
    EXPECT_TRUE(std::filesystem::exists(kept + "-shm"));
    EXPECT_FALSE(p.hasKey("key1"));
    EXPECT_TRUE(p.isPersistent());
    EXPECT_EQ(p.saveProblem(), "");
}

}  // namespace

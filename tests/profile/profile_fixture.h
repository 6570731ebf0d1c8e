// Shared pieces of the profile tests: a temporary directory, a captured debug log, and a
// fixture with a real preferences file installed as the game's store.
#pragma once

#include <gtest/gtest.h>

#include "support/test_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/datetime.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "profile/craps_game_var.h"
#include "profile/local_player.h"

namespace bs::test {

using bs::testfiles::readFile;

inline void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

struct TempDir : bs::testfiles::TempDir {
    TempDir() : bs::testfiles::TempDir("bs-profile") {}
};

// Sends the debug log to a file of the temporary directory for the test's lifetime.
struct LogCapture {
    std::filesystem::path file;
    explicit LogCapture(const std::filesystem::path& dir) : file(dir / "debug.log") {
        engine::DebugLog::open(file.string());
        engine::DebugLog::setEchoToStderr(false);
        engine::DebugLog::setEnabled(true);
        CrapsGameVar::IsLogActive = true;
    }
    ~LogCapture() {
        engine::DebugLog::close();
        engine::DebugLog::setEchoToStderr(true);
    }
    std::string text() const { return readFile(file); }
};

// A profile on a real SQLite file, with the wall clock pinned and the import root inside
// the temporary directory.
struct ProfileTest : ::testing::Test {
    TempDir dir;
    LogCapture log{dir.path};
    std::unique_ptr<platform::SqlitePreferences> prefs;
    const engine::DateTime now = *engine::DateTime::parse("06/15/2026 14:30:00");

    std::filesystem::path dbPath() const { return dir.path / "prefs.db"; }
    std::filesystem::path importRoot() const { return dir.path / "import"; }

    void SetUp() override {
        engine::WallClock::pin(now);
        engine::Settings::set("import.root", importRoot().string() + "/");
        engine::Settings::set("import.package", "com.example.oldcraps");
        LocalPlayer::isInitialized = false;
        openPrefs();
    }
    void TearDown() override {
        engine::services().prefs = nullptr;
        prefs.reset();
        engine::WallClock::pin(std::nullopt);
        engine::Settings::clear();
    }

    // Closes and opens the file again, as a new process would.
    void openPrefs() {
        engine::services().prefs = nullptr;
        prefs.reset();
        prefs = std::make_unique<platform::SqlitePreferences>(dbPath().string());
        engine::services().prefs = prefs.get();
    }
    // Closes the store and removes its files: a device that never ran the game.
    void wipeDevice() {
        engine::services().prefs = nullptr;
        prefs.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dbPath().string() + suffix);
    }
    // A new run of the game on the same device.
    void restart() {
        openPrefs();
        LocalPlayer::isInitialized = false;
        LocalPlayer::LoadLocalPlayer();
    }
    // What another process would read from the file now.
    std::string storedText(std::string_view key) const {
        platform::SqlitePreferences other(dbPath().string());
        return other.getString(key, "<missing>");
    }
};

}  // namespace bs::test

// Shared pieces of the interface tests: a real SQLite profile in a temporary directory, the
// headless platform, an engine on a simulated clock, and readers for toasts, dialogs and sounds.
#pragma once

#include <gtest/gtest.h>

#include "support/test_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/datetime.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runner.h"
#include "engine/settings.h"
#include "engine/widgets.h"
#include "platform/headless/headless.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "profile/craps_game_var.h"
#include "profile/craps_global_var.h"
#include "profile/local_player.h"

namespace bs::uitest {

struct TempDir : bs::testfiles::TempDir {
    TempDir() : bs::testfiles::TempDir("bs-ui") {}
};

using bs::testfiles::readFile;

// The game-wide values as a new process has them.
inline void resetGameVars() {
    CrapsGameVar::ResetToStartValues();
    Craps_GlobalVar::Clear();
}

// Frames of 25 ms on a simulated clock; the wall clock pinned; a fresh device profile loaded.
struct UiTest : ::testing::Test {
    TempDir dir;
    std::filesystem::path logFile = dir.path / "debug.log";
    std::unique_ptr<platform::SqlitePreferences> prefs;
    std::unique_ptr<platform::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Runner> runner;
    const engine::DateTime now = *engine::DateTime::parse("06/15/2026 14:30:00");

    void SetUp() override {
        engine::WallClock::pin(now);
        engine::Settings::clear();
        engine::Settings::set("import.root", (dir.path / "import").string() + "/");
        engine::DebugLog::open(logFile.string());
        engine::DebugLog::setEchoToStderr(false);
        engine::DebugLog::setEnabled(true);
        engine::Random::seed(7);
        resetGameVars();
        prefs = std::make_unique<platform::SqlitePreferences>(dbPath().string());
        engine::services().prefs = prefs.get();
        platform = std::make_unique<platform::HeadlessPlatform>();
        LocalPlayer::isInitialized = false;
        LocalPlayer::LoadLocalPlayer();
        engine = std::make_unique<engine::Engine>();
        runner = std::make_unique<engine::Runner>(*engine);
    }

    void TearDown() override {
        // The scene goes before the services its objects use.
        runner.reset();
        engine.reset();
        platform.reset();
        engine::services().prefs = nullptr;
        engine::services().http = nullptr;
        prefs.reset();
        engine::DebugLog::close();
        engine::DebugLog::setEchoToStderr(true);
        engine::WallClock::pin(std::nullopt);
        engine::Settings::clear();
    }

    std::filesystem::path dbPath() const { return dir.path / "prefs.db"; }
    // What another process would read from the profile file now.
    std::string storedText(std::string_view key) const {
        platform::SqlitePreferences other(dbPath().string());
        return other.getString(key, "<missing>");
    }
    std::string logText() const { return readFile(logFile); }

    platform::HeadlessAudio& audio() { return platform->audio; }
    int plays(std::string_view clip) const { return platform->audio.playCount(clip); }
    bool stopped(std::string_view clip) const {
        for (const auto& e : platform->audio.events)
            if (e.clip == clip && e.kind == platform::HeadlessAudio::Event::Kind::Stop) return true;
        return false;
    }

    // The messages of every toast now showing.
    std::vector<std::string> toasts() const { return messagesOf("Toast"); }
    // The messages of every dialog now showing, timed and persistent.
    std::vector<std::string> dialogs() const {
        auto timed = messagesOf("PopDialog");
        const auto persistent = messagesOf("StaticDialog");
        timed.insert(timed.end(), persistent.begin(), persistent.end());
        return timed;
    }
    std::vector<std::string> messagesOf(std::string_view popName) const {
        std::vector<std::string> out;
        for (engine::GameObject* pop : runner->findAll(popName))
            if (auto* text = pop->getInChildren<engine::Text>()) out.push_back(text->text);
        return out;
    }

    void pressKey(engine::Key key) {
        engine->input.pressKey(key);
        runner->step(1);
        engine->input.releaseKey(key);
        runner->step(1);
    }
};

}  // namespace bs::uitest

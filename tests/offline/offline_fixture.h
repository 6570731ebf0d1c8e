// Shared pieces of the offline table tests: a real SQLite profile in a temporary directory, the
// headless platform, an engine on a simulated clock with the offline table scene, and helpers
// that bet, roll and read the table the way a player would.
#pragma once

#include <gtest/gtest.h>

#include "support/test_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "offline/offline_background_handler.h"
#include "offline/offline_controller.h"
#include "offline/offline_manager.h"
#include "offline/offline_scene.h"
#include "offline/singleplayer_lobby.h"
#include "platform/headless/headless.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "profile/craps_game_var.h"
#include "profile/craps_global_var.h"
#include "profile/game_rewards.h"
#include "profile/local_player.h"
#include "table/craps_table.h"
#include "table/roll/dice_presentation.h"
#include "table/seat_block.h"
#include "table/seat_table.h"
#include "table/table_gui.h"

namespace bs::offlinetest {

struct TempDir : bs::testfiles::TempDir {
    TempDir() : bs::testfiles::TempDir("bs-offline") {}
};

using bs::testfiles::readFile;

// The game-wide values as a new process has them, with table 0 of the lobby joined.
inline void resetGameVars() {
    CrapsGameVar::ResetToStartValues();
    CrapsGameVar::joinedUpperLimit = 5000;
    CrapsGameVar::ChipValue = {10, 20, 50, 100};
    Craps_GlobalVar::Clear();
}

// Frames of 25 ms on a simulated clock, the wall clock pinned, a fresh profile on disk. The
// table scene is registered with a bare home scene to leave to.
struct OfflineTest : ::testing::Test {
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
        engine::Random::seed(20261223);
        Craps_Offline3DController::keepRandomSeed = true;
        Craps_Offline3DManager::CheckforRewardStatus = nullptr;
        resetGameVars();
        prefs = std::make_unique<platform::SqlitePreferences>(dbPath().string());
        engine::services().prefs = prefs.get();
        platform = std::make_unique<platform::HeadlessPlatform>();
        LocalPlayer::isInitialized = false;
        LocalPlayer::LoadLocalPlayer();
        LocalPlayer::serverID("4711");
        GameRewards::GetRewardData();
        engine = std::make_unique<engine::Engine>();
        runner = std::make_unique<engine::Runner>(*engine);
        engine->scenes.registerScene(kOfflineTableScene, buildOfflineTableScene);
        engine->scenes.registerScene("HomeScene", [](engine::Scene&) { engine::GameObject::create("HomeMarker"); });
    }

    void TearDown() override {
        runner.reset();
        engine.reset();
        platform.reset();
        engine::services().prefs = nullptr;
        prefs.reset();
        engine::DebugLog::close();
        engine::DebugLog::setEchoToStderr(true);
        engine::WallClock::pin(std::nullopt);
        engine::Settings::clear();
        Craps_Offline3DController::keepRandomSeed = false;
        Craps_Offline3DManager::CheckforRewardStatus = nullptr;
    }

    std::filesystem::path dbPath() const { return dir.path / "prefs.db"; }
    std::string storedText(std::string_view key) const {
        platform::SqlitePreferences other(dbPath().string());
        return other.getString(key, "<missing>");
    }
    std::string logText() const { return readFile(logFile); }

    // ---- the table ----
    Craps_Offline3DController* controller() const { return Craps_Offline3DController::instance; }
    Craps_Offline3DTable* table() const { return Craps_Offline3DTable::instance; }
    Craps_Offline3DBackgroundHandler* handler() const { return Craps_Offline3DBackgroundHandler::instance; }
    Craps_Offline3DManager* manager() const { return Craps_Offline3DManager::instance; }
    CrapsSeatBlock3D* seat() const { return table() ? table()->seat(0) : nullptr; }
    CrapsPlayer3D* record() const { return table() ? table()->localRecord() : nullptr; }
    std::int32_t bet(std::string_view line) const { return seat() ? seat()->BetValue(line) : 0; }
    // What the layout shows of a line, which follows the settlement's animations.
    std::int32_t shown(std::string_view line) const { return seat() ? seat()->shownBet(line) : 0; }

    bool tableReady() const {
        return controller() && table() && table()->isTableLoaded && table()->tableGUI() && table()->canBet() &&
               !controller()->rollRunning();
    }

    // Opens the table scene and waits until bets are open on a read layout.
    void openTable(bool testMode = true) {
        engine->scenes.loadScene(kOfflineTableScene);
        runner->step(1);
        ASSERT_NE(controller(), nullptr);
        controller()->Istesting = testMode;
        ASSERT_TRUE(runner->runUntil([this] { return tableReady(); }, 10)) << "the table did not open";
    }

    // A tap on a chip button, then on a line of the layout; the chip lands a quarter second on.
    bool tap(const std::string& chipButton, const std::string& line) {
        if (!runner->press(chipButton)) return false;
        const bool tapped = table()->tableGUI()->tapLine(line);
        runner->step(12);
        return tapped;
    }

    // Rolls the given faces through the test panel: the roll button opens it, the faces are
    // typed and its roll button pressed.
    void rollFaces(const std::string& first, const std::string& second) {
        ASSERT_TRUE(runner->press("roll"));
        runner->step(1);
        ASSERT_TRUE(runner->type("Dice1Input", first));
        ASSERT_TRUE(runner->type("Dice2Input", second));
        ASSERT_TRUE(runner->press("testroll"));
    }
    void rollFaces(int first, int second) { rollFaces(std::to_string(first), std::to_string(second)); }

    // Waits until the roll in progress has been settled and the next round is open.
    void finishRound() {
        ASSERT_TRUE(runner->runUntil([this] { return tableReady(); }, 60)) << "the round did not finish";
    }
    void rollAndFinish(int first, int second) {
        rollFaces(first, second);
        finishRound();
    }

    // Steps until the condition holds, recording the game time it happened at.
    double timeWhen(const std::function<bool()>& condition, double maxSeconds = 30) {
        EXPECT_TRUE(runner->runUntil(condition, maxSeconds));
        return engine->clock.realTime();
    }

    std::vector<std::string> messagesOf(std::string_view popName) const {
        std::vector<std::string> out;
        for (engine::GameObject* pop : runner->findAll(popName))
            if (auto* text = pop->getInChildren<engine::Text>()) out.push_back(text->text);
        return out;
    }
    std::vector<std::string> toasts() const { return messagesOf("Toast"); }
    std::vector<std::string> dialogs() const {
        auto timed = messagesOf("PopDialog");
        const auto persistent = messagesOf("StaticDialog");
        timed.insert(timed.end(), persistent.begin(), persistent.end());
        return timed;
    }

    void pressKey(engine::Key key) {
        engine->input.pressKey(key);
        runner->step(1);
        engine->input.releaseKey(key);
        runner->step(1);
    }
};

}  // namespace bs::offlinetest

// The start-up routine: profile and records, registration, the way to the home scene, saves.
#include <gtest/gtest.h>

#include <memory>

#include "engine/settings.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "presentation/general_manager.h"
#include "presentation/startup_scene.h"
#include "presentation_fixture.h"
#include "profile/craps_game_var.h"
#include "profile/game_rewards.h"

namespace bs::test {
namespace {

// Members are destroyed in reverse order, so prefs closes its database before dir goes, and the
// engine in the base outlives both.
struct StartupTest : EngineTest {
    TempDir dir;
    std::unique_ptr<platform::SqlitePreferences> prefs;
    int registrations = 0;

    StartupTest() {
        // The first start's import looks for another app's file; keep it inside the test.
        engine::Settings::set("import.root", (dir.path / "import").string() + "/");
        // The flag is static and keeps its value from an earlier test; cleared, it lets boot load
        // the profile from this test's store.
        LocalPlayer::isInitialized = false;
        openPrefs();
        // Stands in for the real registration: it counts the call and returns an empty handle, so
        // there is no task to wait for.
        GeneralManager::RigsterUser = [this] {
            ++registrations;
            return engine::TaskHandle{};
        };
        engine.scenes.registerScene(kStartupScene, buildStartupScene);
        engine.scenes.registerScene(GeneralManager::kHomeScene,
                                    [](engine::Scene&) { engine::GameObject::create("HomeMarker"); }, 1);
    }
    // RigsterUser holds a lambda that captures this, and the services hold a raw pointer to prefs.
    // Both would dangle after the test, so they are cleared before the members go.
    ~StartupTest() override {
        GeneralManager::RigsterUser = nullptr;
        engine::services().prefs = nullptr;
        engine::Settings::clear();
    }
    std::string dbPath() const { return (dir.path / "prefs.db").string(); }
    void openPrefs() {
        // The services' pointer is cleared first because assigning prefs destroys the old store.
        engine::services().prefs = nullptr;
        prefs = std::make_unique<platform::SqlitePreferences>(dbPath());
        engine::services().prefs = prefs.get();
    }
    // Opens the same file a second time, so it sees what has been written there and not what prefs
    // may still hold in memory. The default tells an absent key from an empty value.
    std::string stored(std::string_view key) const {
        platform::SqlitePreferences other(dbPath());
        return other.getString(key, "<missing>");
    }
    // Loads the start-up scene; returns the game time at which its objects started.
    double boot() {
        engine.scenes.loadScene(kStartupScene);
        runner.step(1);
        runner.step(1);
        return engine.clock.time();
    }
    bool atHome() { return engine.activeScene().name() == GeneralManager::kHomeScene; }
};

TEST_F(StartupTest, WithoutNetworkNoRegistrationAndHomeLoadsEightSecondsAfterStart) {
    platform.network.reachable = false;
    const double started = boot();
    EXPECT_TRUE(runner.isShown("SplashLoadingCoreScene"));
    EXPECT_NE(GeneralFX::instance, nullptr);
    EXPECT_TRUE(LocalPlayer::isInitialized);
    runner.advance(7.9);
    EXPECT_FALSE(atHome());
    ASSERT_TRUE(runner.runUntil([&] { return atHome(); }, 1));
    // The tolerance is a little over two frames of 25 ms, since the change of scene is noticed
    // only between frames.
    EXPECT_NEAR(engine.clock.time() - started, 8.0, 0.06);
    EXPECT_EQ(registrations, 0);
    // The manager came along; the splash and the scene's service did not.
    EXPECT_NE(GeneralManager::instance, nullptr);
    EXPECT_TRUE(runner.isShown("HomeMarker"));
    EXPECT_FALSE(runner.isShown("SplashLoadingCoreScene"));
    EXPECT_EQ(GeneralFX::instance, nullptr);
}

TEST_F(StartupTest, RegistrationStartsOnlyWithNetworkAndNoServerId) {
    struct Case {
        bool reachable;
        const char* serverId;
        int registrations;
    };
    for (const Case c : {Case{true, "", 1}, Case{true, "4711", 0}, Case{false, "", 0}}) {
        SCOPED_TRACE(std::string(c.reachable ? "online " : "offline ") + c.serverId);
        prefs->setString("_serverID", c.serverId);
        prefs->flush();
        // The id is flushed to the store before the flag is cleared, so boot reads it from there
        // instead of keeping the previous case's profile.
        LocalPlayer::isInitialized = false;
        registrations = 0;
        platform.network.reachable = c.reachable;
        // A new run: the previous run's manager goes first.
        if (GeneralManager::instance) engine::destroyImmediate(GeneralManager::instance->gameObject());
        boot();
        EXPECT_EQ(registrations, c.registrations);
        EXPECT_EQ(LocalPlayer::serverID(), c.serverId);
    }
}

// A registration that ends after its time (or never, with a negative time).
struct PendingRegistration : engine::Behaviour<PendingRegistration> {
    double seconds = 0;
    engine::Task run() {
        // The condition never becomes true, so a negative time stays here and never reaches the
        // wait below.
        if (seconds < 0) co_await engine::WaitUntil{[] { return false; }};
        co_await engine::WaitSeconds{seconds};
    }
};

TEST_F(StartupTest, WithANetworkTheSplashMovesOnOnceTheRegistrationHasEnded) {
    struct Case {
        const char* serverId;
        double registrationSeconds;  // negative: it never ends
        double home;                 // seconds after the start
    };
    // Nothing to wait for: the shortest splash; a registration that ends, successful or not:
    // at its end; one that hangs: the whole 3 + 5 seconds.
    for (const Case c : {Case{"4711", 0, GeneralManager::kShortestSplash}, Case{"", 2.5, 2.5}, Case{"", -1, 8.0}}) {
        SCOPED_TRACE(std::string("server id \"") + c.serverId + "\", registration " + std::to_string(c.registrationSeconds));
        prefs->setString("_serverID", c.serverId);
        prefs->flush();
        LocalPlayer::isInitialized = false;
        platform.network.reachable = true;
        // The manager survives the change of scene and a second one removes itself, so the old one
        // has to be gone before boot makes another.
        if (GeneralManager::instance) engine::destroyImmediate(GeneralManager::instance->gameObject());
        engine::GameObject* holder = engine::GameObject::create("Registration");
        // The holder owns the registration's task and has to outlast the scene that boot loads.
        // Nothing else removes it then, so the case destroys it at its end.
        engine.dontDestroyOnLoad(holder);
        auto* pending = holder->add<PendingRegistration>();
        pending->seconds = c.registrationSeconds;
        GeneralManager::RigsterUser = [pending] { return pending->startTask(pending->run()); };
        const double started = boot();
        // The limit lies beyond the longest case of 8 seconds, so a late arrival still reaches the
        // timing check below.
        ASSERT_TRUE(runner.runUntil([&] { return atHome(); }, 9));
        EXPECT_NEAR(engine.clock.time() - started, c.home, 0.1);
        engine::destroyImmediate(holder);
    }
}

TEST_F(StartupTest, LogSwitchIsCopiedAndASecondManagerRemovesItself) {
    CrapsGameVar::IsLogActive = true;
    auto* first = engine::GameObject::create("GeneralManager")->addWith<GeneralManager>([](GeneralManager& m) {
        m.isLogActive = false;
        m.loadingTime = 0;
    });
    // No frame has run yet: the switch is copied and the instance set while the component is being
    // added, with the values the lambda gave it.
    EXPECT_FALSE(CrapsGameVar::IsLogActive);
    EXPECT_EQ(GeneralManager::instance, first);
    // A Ref turns false once its object is destroyed, so it can be tested after the step, where a
    // raw pointer would dangle.
    engine::Ref<engine::GameObject> second = engine::GameObject::create("GeneralManager");
    second->add<GeneralManager>();
    runner.step(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(GeneralManager::instance, first);
    CrapsGameVar::IsLogActive = true;
}

TEST_F(StartupTest, PauseResumeAndQuitSaveTheProfile) {
    boot();
    LocalPlayer::balance(4321);
    engine.pause(true);
    EXPECT_EQ(stored("_balance"), "4321");
    // Changed while paused, so the new value can reach the file only through the save on resume.
    LocalPlayer::balance(5555);
    engine.pause(false);
    EXPECT_EQ(stored("_balance"), "5555");

    GameRewards::playerStats = PlayerStatistics{};
    LocalPlayer::PlayerStats("");
    LocalPlayer::balance(777);
    engine.quit();
    EXPECT_EQ(stored("_balance"), "777");
    // Both checks are needed: for an absent key, stored returns its default text, which is not
    // empty and would pass this one alone.
    EXPECT_NE(stored("_playerstats"), "");
    EXPECT_NE(stored("_playerstats"), "<missing>");
}

}  // namespace
}  // namespace bs::test

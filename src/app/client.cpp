// Wires the back ends into the engine, registers the scenes and runs frames until the game
// quits: headless on a simulated clock, or in a window paced to real time.
#include "app/client.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/data_dir_lock.h"
#include "app/install_paths.h"
#include "app/known_settings.h"
#include "app/run_services.h"
#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runner.h"
#include "engine/settings.h"
#include "home/home_controller.h"
#include "multiplayer/net/core_socket.h"
#include "platform/beast/beast_websocket.h"
#include "platform/curl/curl_http.h"
#include "platform/headless/headless.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "profile/local_player.h"
#include "platform/social/desktop_social.h"
#include "services/house_ads.h"
#include "services/web_urls.h"

namespace bs::app {
namespace {

bool prepareDataDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "brightstake: cannot use the data directory %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

// A folder of its own under the system's temporary directory, for a profile that is not kept.
std::string makeTemporaryDataDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "brightstake-temp-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return {};
    return pattern;
}

// Takes the data directory for this process. A directory another copy of the game uses is
// refused, or, with --temp-profile, traded for a fresh temporary one (returned in `tempDir`).
// Returns the exit code when the game must stop, 0 to go on.
int lockDataDir(std::string& dataDir, DataDirLock& lock, const Options& options, std::string& tempDir) {
    switch (lock.acquire(dataDir)) {
    case DataDirLock::Result::Locked: return 0;
    case DataDirLock::Result::Unavailable:
        // A folder where no lock file can be made is one no copy can write a profile into.
        std::fprintf(stderr, "brightstake: cannot lock the data directory (%s); going on without a lock\n",
                     lock.error().c_str());
        return 0;
    case DataDirLock::Result::HeldByAnother: break;
    }
    const std::string who = lock.holder().empty() ? "another copy of the game" : "another copy of the game (process " + lock.holder() + ")";
    if (!options.tempProfile) {
        std::fprintf(stderr,
                     "brightstake: the data directory %s is in use by %s.\n"
                     "Close that copy first, or start with --temp-profile to play on a fresh temporary profile "
                     "that is not kept.\n",
                     dataDir.c_str(), who.c_str());
        return kExitDataDirInUse;
    }
    tempDir = makeTemporaryDataDir();
    if (tempDir.empty() || lock.acquire(tempDir) != DataDirLock::Result::Locked) {
        std::fprintf(stderr, "brightstake: the data directory %s is in use by %s, and no temporary profile can be made\n",
                     dataDir.c_str(), who.c_str());
        return kExitDataDirInUse;
    }
    std::fprintf(stderr,
                 "brightstake: the data directory %s is in use by %s; playing on a fresh temporary profile in %s, "
                 "removed when this game ends\n",
                 dataDir.c_str(), who.c_str(), tempDir.c_str());
    dataDir = tempDir;
    return 0;
}

int runHeadless(engine::Engine& engine, const Options& options) {
    engine::Runner runner(engine, engine::Runner::Mode::Simulated, 1.0 / engine.targetFrameRate);
    if (options.autoplayRounds > 0) return runAutoplay(runner, options);
    if (options.seconds > 0)
        runner.advance(options.seconds);
    else
        while (!engine.quitRequested()) runner.step(1);
    return 0;
}

}  // namespace

int runClient(const Options& options) {
    std::string dataDir = resolveDataDir(options.dataDir);
    if (!prepareDataDir(dataDir)) return 1;
    // Held until this function returns: the profile is written for the last time before that.
    DataDirLock lock;
    std::string tempDir;
    if (const int code = lockDataDir(dataDir, lock, options, tempDir)) return code;
    struct RemoveTemp {
        const std::string& dir;
        ~RemoveTemp() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } removeTemp{tempDir};

    std::string settingsError;
    // A temporary profile still reads the operator's settings of the real data directory.
    const std::string settingsDir = tempDir.empty() ? dataDir : resolveDataDir(options.dataDir);
    const std::string settingsFile = options.settingsFile.empty() ? settingsDir + "/settings.conf" : options.settingsFile;
    if (!options.settingsFile.empty() && !std::filesystem::exists(options.settingsFile)) {
        std::fprintf(stderr, "brightstake: the settings file %s does not exist\n", options.settingsFile.c_str());
        return 2;
    }
    if (!engine::Settings::loadFile(settingsFile, &settingsError))
        std::fprintf(stderr, "brightstake: %s", settingsError.c_str());
    // An installed game reads its assets and fonts from its install, wherever that is.
    useInstalledData();
    // A key nothing reads is most likely misspelt: said once, here, and the run goes on.
    const std::vector<std::string> unknownSettings = engine::Settings::unknownKeys(knownSettings());
    for (const std::string& key : unknownSettings)
        std::fprintf(stderr, "brightstake: %s: unknown setting \"%s\" (ignored)\n", settingsFile.c_str(), key.c_str());

    engine::DebugLog::open(dataDir + "/debug.log", engine::Settings::getInt("log.max_bytes", engine::DebugLog::kDefaultMaxBytes));
    // The window is what a player looks at: its debug log stays in the file. Headless runs are
    // watched on a terminal and echo it.
    engine::DebugLog::setEchoToStderr(engine::Settings::getInt("log.stderr", options.headless ? 1 : 0) != 0);
    if (!unknownSettings.empty()) {
        // In the file too, without saying it twice on standard error.
        engine::DebugLog::setEchoToStderr(false);
        for (const std::string& key : unknownSettings)
            engine::DebugLog::write("settings: unknown setting \"" + key + "\" in " + settingsFile + " (ignored)");
        engine::DebugLog::setEchoToStderr(engine::Settings::getInt("log.stderr", options.headless ? 1 : 0) != 0);
    }
    if (options.seed)
        engine::Random::seed(*options.seed);
    else
        engine::Random::seedFromClock();

    engine::Engine engine;
    platform::HeadlessPlatform headless;
    platform::SqlitePreferences prefs(dataDir + "/prefs.db");
    if (!tempDir.empty())
        prefs.addOpenNotice("Another copy of the game is using your profile, so this game plays on a temporary "
                            "profile that is not kept.");
    platform::CurlHttp http;
    auto& services = engine::services();
    services.prefs = &prefs;
    services.http = &http;
    services.network = &headless.network;
    // Headless runs stay offline and repeatable unless asked to play online; the window installs
    // its own real sockets and network.
    platform::BeastWebSockets sockets;
    if (options.headless && options.online) {
        services.sockets = &sockets;
        headless.network.reachable = true;
    }
    // A headless run may also be told to reach the game's backend without playing online.
    if (engine::Settings::getInt("network.online", 0) != 0) headless.network.reachable = true;
    // The game's own ads stand in for an ad network; "ads.enabled = 0" turns them off.
    HouseAds houseAds;
    services.ads = &houseAds;
    // The desktop login needs a browser, so headless runs stay logged out unless told.
    platform::DesktopSocial desktopSocial;
    desktopSocial.openBrowser = openInDesktopBrowser;
    if (engine::Settings::get("social.mode", options.headless ? "offline" : "desktop") == "desktop")
        services.social = &desktopSocial;
    WebUrls::reset();
    connectRunServices();

    registerScenes(engine, options);
    // A scene that cannot be built falls back to the one it left, or else to the first scene.
    engine.scenes.setStartupScene(startupSceneName());
    // The run's one game-server connection, kept across every scene.
    CoreSocket::Create();
    HomeSceneController::UseCoreSocket();
    engine.scenes.loadScene(startupSceneName());

    int code = 0;
    if (options.headless) {
        code = runHeadless(engine, options);
    } else {
        code = runWindowed(engine, options);
    }
    // Leaving the game is a quit for every component (the profile and the records are saved).
    if (!engine.quitRequested()) engine.quit();
    engine.frame(0);
    disconnectRunServices();
    HomeSceneController::connections = {};
    services = engine::Services{};
    engine::DebugLog::close();
    return code;
}

}  // namespace bs::app

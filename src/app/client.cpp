// Wires the back ends into the engine, registers the scenes and runs frames until the game
// quits: headless on a simulated clock, or in a window paced to real time.
#include "app/client.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/run_services.h"
#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runner.h"
#include "engine/settings.h"
#include "platform/curl/curl_http.h"
#include "platform/headless/headless.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "profile/local_player.h"
#include "services/desktop_social.h"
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
    const std::string dataDir = resolveDataDir(options.dataDir);
    if (!prepareDataDir(dataDir)) return 1;

    std::string settingsError;
    const std::string settingsFile = options.settingsFile.empty() ? dataDir + "/settings.conf" : options.settingsFile;
    if (!options.settingsFile.empty() && !std::filesystem::exists(options.settingsFile)) {
        std::fprintf(stderr, "brightstake: the settings file %s does not exist\n", options.settingsFile.c_str());
        return 2;
    }
    if (!engine::Settings::loadFile(settingsFile, &settingsError))
        std::fprintf(stderr, "brightstake: %s", settingsError.c_str());

    engine::DebugLog::open(dataDir + "/debug.log");
    engine::DebugLog::setEchoToStderr(engine::Settings::getInt("log.stderr", 1) != 0);
    if (options.seed)
        engine::Random::seed(*options.seed);
    else
        engine::Random::seedFromClock();

    engine::Engine engine;
    platform::HeadlessPlatform headless;
    platform::SqlitePreferences prefs(dataDir + "/prefs.db");
    platform::CurlHttp http;
    auto& services = engine::services();
    services.prefs = &prefs;
    services.http = &http;
    services.network = &headless.network;
    // Headless runs stay offline and repeatable unless told to reach the game's services.
    headless.network.reachable = engine::Settings::getInt("network.online", 0) != 0;
    // The game's own ads stand in for an ad network; "ads.enabled = 0" turns them off.
    HouseAds houseAds;
    services.ads = &houseAds;
    // The desktop login needs a browser, so headless runs stay logged out unless told.
    DesktopSocial desktopSocial;
    desktopSocial.openBrowser = openInDesktopBrowser;
    if (engine::Settings::get("social.mode", options.headless ? "offline" : "desktop") == "desktop")
        services.social = &desktopSocial;
    WebUrls::reset();
    connectRunServices();

    registerScenes(engine, options);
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
    services = engine::Services{};
    engine::DebugLog::close();
    return code;
}

}  // namespace bs::app

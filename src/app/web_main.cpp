// brightstake in a browser: the page's query gives the options, the browser's back ends are
// installed, and the page's animation frames run the game through RunLoop. An autoplay of the
// query (for tests and operators) steps its own frames instead and hands the page its summary.
//
// Query options: autoplay=N, seed=S, online=1, game=ws://HOST:PORT, backend=http://HOST:PORT,
// speech=http://HOST:PORT, social=http://HOST:PORT (the social network's stand-in).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/online_autoplay.h"
#include "app/options.h"
#include "app/run_services.h"
#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/run_loop.h"
#include "engine/runner.h"
#include "engine/settings.h"
#include "engine/widgets.h"
#include "home/home_controller.h"
#include "multiplayer/net/core_socket.h"
#include "offline/autoplay.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_http.h"
#include "platform/web/web_preferences.h"
#include "platform/web/web_services.h"
#include "platform/web/web_social.h"
#include "platform/web/web_websocket.h"
#include "presentation/general_manager.h"
#include "presentation/startup_scene.h"
#include "services/house_ads.h"
#include "services/web_urls.h"
#include "table/roll/text_to_speech.h"

namespace bs::app {
namespace {

// clang-format off
EM_JS(char*, bs_web_query, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var ptr = _malloc(size);
    stringToUTF8(value, ptr, size);
    return ptr;
});
// What the page (and a test) can see of the game: the scene on show, the first frame's and the
// home screen's times, the last drawn frame's time.
EM_JS(void, bs_web_report_scene, (const char* scene, double drawMs), {
    Module.bsPage.scene(UTF8ToString(scene), drawMs);
});
EM_JS(void, bs_web_report_frame, (double drawMs), { Module.bsPage.frame(drawMs); });
EM_JS(void, bs_web_report_home, (), { Module.bsPage.home(); });
EM_JS(void, bs_web_report_summary, (const char* json, int code), {
    Module.bsPage.summary(UTF8ToString(json), code);
});
EM_JS(void, bs_web_report_error, (const char* text), { Module.bsPage.error(UTF8ToString(text)); });
// Hands the browser its turn: resolves after `ms` milliseconds, or sooner when the page's
// events have work for the game. Suspends the autoplay's stack where the browser can (the
// shell wraps it); where it cannot, the call returns at once and the autoplay runs through.
EM_JS(int, bs_web_suspend, (int ms), { return Module.bsPage.suspend(ms); });
// clang-format on

std::string query(const char* name, const std::string& fallback = {}) {
    char* value = bs_web_query(name);
    if (!value) return fallback;
    std::string s = value;
    std::free(value);
    return s;
}

// ws://HOST:PORT into the game server's settings; false when it is not such an address.
bool setGameServer(const std::string& address) {
    const std::string scheme = "ws://";
    if (address.rfind(scheme, 0) != 0) return false;
    const std::string rest = address.substr(scheme.size());
    const auto colon = rest.rfind(':');
    const std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    const std::string port = colon == std::string::npos ? "5566" : rest.substr(colon + 1);
    if (host.empty() || port.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5)
        return false;
    engine::Settings::set("game.host", host);
    engine::Settings::set("game.port", port);
    return true;
}

bool isHttpAddress(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

struct WebApp {
    Options options;
    bool online = false;
    engine::Engine engine;
    platform::WebPreferences prefs{platform::WebPreferences::loadedRecord()};
    platform::WebHttp http;
    platform::WebSockets sockets;
    platform::WebAudio audio{std::string(engine::assetsDir()) + "/sounds"};
    platform::WebNetwork network;
    platform::WebDevice device;
    platform::WebSocial social;
    HouseAds houseAds;
    platform::WebCanvas canvas{platform::RenderAssets{engine::assetsDir()}};
    std::unique_ptr<engine::RunLoop> loop;
    std::string shownScene;
    bool canvasOpen = false;
    bool homeShown = false;
    long long reportedDrawn = 0;

    void install() {
        auto& services = engine::services();
        services.prefs = &prefs;
        services.http = &http;
        services.sockets = &sockets;
        services.audio = &audio;
        services.network = &network;
        services.device = &device;
        services.ads = &houseAds;
        services.social = &social;
    }

    void reportFrame() {
        // A frame left out as unchanged reports no drawing time.
        const long long drawn = canvas.framesDrawn();
        const double drawMs = drawn != reportedDrawn ? std::max(canvas.lastDrawMilliseconds(), 0.001) : 0;
        reportedDrawn = drawn;
        const std::string& scene = engine.activeScene().name();
        if (scene != shownScene) {
            shownScene = scene;
            bs_web_report_scene(scene.c_str(), drawMs);
        } else if (drawMs > 0) {
            bs_web_report_frame(drawMs);
        }
        // The home screen counts as shown once its single-player button takes a tap.
        if (!homeShown && canvasOpen && scene == GeneralManager::kHomeScene && canvas.buttonBox(engine, "offlinemode")) {
            homeShown = true;
            bs_web_report_home();
        }
    }
};

WebApp* theApp = nullptr;

// The autoplay's side of each frame it steps: the browser gets its turn about once per
// animation frame (or at once when a reply is awaited), the page's events come in and the
// frame is drawn then.
class AutoplayHost : public engine::FrameHost {
public:
    explicit AutoplayHost(WebApp& app) : app_(app) {}
    void beginFrame(engine::Engine& engine) override {
        const auto now = Clock::now();
        // A simulated clock waits for replies in flight: the browser brings them.
        const auto deadline = now + std::chrono::seconds(30);
        while (engine.io.pending() > 0 && Clock::now() < deadline) bs_web_suspend(4);
        // Online, game time keeps to the real clock (the server's): a frame waits for its time.
        if (app_.online) {
            const double frame = 1.0 / std::max(1, engine.targetFrameRate);
            while (engine.mainThread.pending() == 0 && std::chrono::duration<double>(Clock::now() - lastFrame_).count() < frame)
                bs_web_suspend(2);
            lastFrame_ = Clock::now();
        }
        draw_ = std::chrono::duration<double>(Clock::now() - lastYield_).count() > 1.0 / 60;
        if (draw_) {
            bs_web_suspend(-1);
            lastYield_ = Clock::now();
            if (app_.canvasOpen) app_.canvas.beginFrame(engine);
        }
    }
    void endFrame(engine::Engine& engine) override {
        if (draw_ && app_.canvasOpen) app_.canvas.endFrame(engine);
        if (draw_) app_.reportFrame();
    }

private:
    using Clock = std::chrono::steady_clock;
    WebApp& app_;
    Clock::time_point lastYield_{}, lastFrame_ = Clock::now();
    bool draw_ = false;
};

void frame(void*) {
    if (!theApp || !theApp->loop) return;
    theApp->loop->frameNow();
    theApp->reportFrame();
}

// The page's animation frames run the game from now on, on the real clock.
void startFrames() {
    if (!theApp || theApp->loop || !theApp->canvasOpen) return;
    theApp->engine.setSimulated(false);
    theApp->loop = std::make_unique<engine::RunLoop>(theApp->engine, theApp->canvas);
    emscripten_set_main_loop_arg(&frame, nullptr, 0, 0);
}

}  // namespace

}  // namespace bs::app

using bs::app::theApp;

extern "C" {

// The page was hidden (0) or shown again (1).
EMSCRIPTEN_KEEPALIVE void bs_web_visibility(int visible) {
    if (!theApp) return;
    if (!visible) {
        // A hidden page may never come back: what the profile holds is written now.
        theApp->prefs.flush();
        return;
    }
    // Back from a hidden tab: the online table asks where the game is and goes on from there.
    if (theApp->engine.activeScene().name() == bs::kMultiplayerTableScene && bs::CoreSocket::Open()) {
        bs::engine::DebugLog::write("page: shown again; the table asks the server where the game is");
        bs::CoreSocket::Send(bs::ZoRequest::DynamicRequest{"table_info"});
    }
}

// The button of that name as [left, top, width, height] in CSS pixels when a tap would press
// it, else an empty text; the caller frees the text.
EMSCRIPTEN_KEEPALIVE char* bs_web_button(const char* name) {
    std::string box;
    if (theApp && theApp->canvasOpen)
        if (const auto b = theApp->canvas.buttonBox(theApp->engine, name))
            box = "[" + std::to_string((*b)[0]) + "," + std::to_string((*b)[1]) + "," + std::to_string((*b)[2]) + "," +
                  std::to_string((*b)[3]) + "]";
    char* out = static_cast<char*>(std::malloc(box.size() + 1));
    std::memcpy(out, box.c_str(), box.size() + 1);
    return out;
}

// The text of the first text field of that name (for scripted checks); the caller frees it.
EMSCRIPTEN_KEEPALIVE char* bs_web_field_text(const char* name) {
    std::string text;
    if (theApp)
        if (bs::engine::GameObject* object = theApp->engine.find(name))
            if (const auto* field = object->get<bs::engine::InputField>()) text = field->text;
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Plays the query's autoplay and reports its summary; the exit code the headless client gives.
EMSCRIPTEN_KEEPALIVE int bs_web_autoplay() {
    using namespace bs;
    if (!theApp) return 1;
    engine::Runner runner(theApp->engine, engine::Runner::Mode::Simulated, 1.0 / theApp->engine.targetFrameRate);
    app::AutoplayHost host(*theApp);
    runner.setHost(&host);
    AutoplayOptions autoplay;
    autoplay.rounds = theApp->options.autoplayRounds;
    autoplay.seed = theApp->options.seed.value_or(1);
    std::string json;
    int code = 0;
    if (theApp->online) {
        const OnlineAutoplaySummary online = runOnlineAutoplay(runner, autoplay);
        json = online.toJson();
        code = !online.base.error.empty() ? 1 : online.ok() ? 0 : 3;
    } else {
        const AutoplaySummary summary = runAutoplay(runner, autoplay);
        json = summary.toJson();
        code = !summary.error.empty() ? 1 : summary.money_adds_up ? 0 : 3;
    }
    theApp->prefs.flush();
    std::printf("%s\n", json.c_str());
    std::fflush(stdout);
    bs::app::bs_web_report_summary(json.c_str(), code);
    // The page stays a game: the player goes on from where the autoplay left it.
    bs::app::startFrames();
    return code;
}

}  // extern "C"

int main() {
    using namespace bs;
    app::Options options;
    const std::string autoplay = app::query("autoplay");
    if (!autoplay.empty()) options.autoplayRounds = std::atoi(autoplay.c_str());
    const std::string seed = app::query("seed");
    if (!seed.empty()) options.seed = std::strtoull(seed.c_str(), nullptr, 10);
    const bool online = app::query("online") == "1";
    options.online = online;
    std::string problem;
    if (const std::string game = app::query("game"); !game.empty() && !app::setGameServer(game))
        problem = "game=" + game + " is not a ws://HOST:PORT address";
    if (const std::string backend = app::query("backend"); !backend.empty()) {
        if (app::isHttpAddress(backend))
            engine::Settings::set("backend.production", backend);
        else
            problem = "backend=" + backend + " is not an http:// address";
    }
    if (const std::string speech = app::query("speech"); !speech.empty()) {
        if (app::isHttpAddress(speech))
            engine::Settings::set(TextToSpeech::kSpeechUrlSetting, speech);
        else
            problem = "speech=" + speech + " is not an http:// address";
    }
    if (const std::string social = app::query("social"); !social.empty()) {
        if (app::isHttpAddress(social)) {
            std::string host = social;
            while (!host.empty() && host.back() == '/') host.pop_back();
            engine::Settings::set("social.graph", host);
            engine::Settings::set("social.login_url", host + "/dialog/oauth");
            engine::Settings::set("social.token_url", host + "/oauth/access_token");
        } else {
            problem = "social=" + social + " is not an http:// address";
        }
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "brightstake: %s\n", problem.c_str());
        app::bs_web_report_error(problem.c_str());
        return 2;
    }

    engine::DebugLog::open("/tmp/debug.log", engine::DebugLog::kDefaultMaxBytes);
    // The browser's console is the page's terminal.
    engine::DebugLog::setEchoToStderr(true);
    if (options.seed)
        engine::Random::seed(*options.seed);
    else
        engine::Random::seedFromClock();

    theApp = new app::WebApp;
    theApp->options = options;
    theApp->online = online;
    theApp->install();
    WebUrls::reset();
    app::connectRunServices();
    app::registerScenes(theApp->engine, options);
    CoreSocket::Create();
    HomeSceneController::UseCoreSocket();
    theApp->engine.scenes.loadScene(app::startupSceneName());

    std::string error;
    theApp->canvasOpen = theApp->canvas.open("#canvas", error);
    if (!theApp->canvasOpen) {
        std::fprintf(stderr, "brightstake: %s\n", error.c_str());
        app::bs_web_report_error(error.c_str());
        if (options.autoplayRounds <= 0) return 1;
    }
    // The autoplay is started by the page (it runs on a stack the browser can suspend).
    if (options.autoplayRounds > 0) return 0;
    app::startFrames();
    return 0;
}

// The windowed run: a GLFW window with the GLES renderer, OpenAL sound, frames paced to real time.
#include <cstdio>
#include <filesystem>

#include "app/scenes.h"
#include "engine/services.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "platform/beast/beast_websocket.h"
#include "platform/gl/gl_platform.h"
#include "platform/openal/openal_audio.h"
#include "platform/posix/posix_network.h"
#include "table/table_gui.h"
#include "table/table_gui_layout.h"

namespace bs::app {
namespace {

// Where each betting spot of the table's layout is on the screen (for scripted checks).
std::vector<std::pair<std::string, engine::Vec2>> layoutSpots(engine::Engine& engine) {
    std::vector<std::pair<std::string, engine::Vec2>> spots;
    engine::GameObject* layer = Quillmarsh::Scripts::Craps_TableGUI::sceneObject.get();
    auto* gui = layer ? layer->get<Quillmarsh::Scripts::Craps_TableGUI>() : nullptr;
    const engine::Camera* camera = engine::Camera::main();
    if (!gui || !gui->tableGUIScriptableObject || !camera) return spots;
    const auto reference = gui->referenceTransform();
    for (const auto& region : gui->tableGUIScriptableObject->LinesButtonLayer) {
        if (!region.Interactable()) continue;
        const auto& rect = region.virtualRectTransform;
        const auto world = referenceLocalToWorld(reference, {rect.localPosition.x, rect.localPosition.y});
        engine::Vec2 screen;
        if (engine::worldToScreenPoint(*camera, {world.x, world.y, world.z}, engine.screenSize, screen))
            spots.emplace_back(rect.name, screen);
    }
    return spots;
}

}  // namespace

int runWindowed(engine::Engine& engine, const Options& options) {
    platform::GlPlatform window;
    platform::WindowSettings settings;
    settings.width = options.width > 0 ? options.width : static_cast<int>(engine::Settings::getInt("window.width", 1280));
    settings.height = options.height > 0 ? options.height : static_cast<int>(engine::Settings::getInt("window.height", 720));
    settings.fullscreen = options.fullscreen || engine::Settings::getInt("window.fullscreen", 0) != 0;
    settings.assets = platform::RenderAssets{std::filesystem::path(engine::assetsDir())};
    // The fonts the game ships with, when it is installed; else the system's.
    if (const std::string fonts = engine::Settings::get("fonts.dir", ""); !fonts.empty()) {
        settings.assets.regularFont = (std::filesystem::path(fonts) / "DejaVuSans.ttf").string();
        settings.assets.boldFont = (std::filesystem::path(fonts) / "DejaVuSans-Bold.ttf").string();
    }
    // Unset quality settings are left to the renderer, which knows the driver.
    settings.renderer.samples = static_cast<int>(engine::Settings::getInt("render.samples", -1));
    settings.renderer.shadowMapSize = static_cast<int>(engine::Settings::getInt("render.shadow_map", -1));
    std::string error;
    if (!window.open(settings, error)) {
        std::fprintf(stderr, "brightstake: cannot open a window: %s\n(--headless plays without one)\n", error.c_str());
        return 1;
    }
    platform::OpenAlAudio audio(std::filesystem::path(engine::assetsDir()) / "sounds");
    if (!audio.audible()) std::fprintf(stderr, "brightstake: no sound device could be opened; the game runs silent\n");
    engine::AudioDevice* previous = engine::services().audio;
    engine::services().audio = &audio;
    // A player's machine answers for its own network; headless runs stay offline and repeatable.
    platform::PosixNetwork network;
    engine::Network* previousNetwork = engine::services().network;
    engine::services().network = &network;
    // Real sockets for the game server; headless runs keep the no-server stand-in.
    platform::BeastWebSockets sockets;
    engine::WebSocketFactory* previousSockets = engine::services().sockets;
    engine::services().sockets = &sockets;
    engine.setSimulated(false);
    platform::RunOptions run;
    run.screenshot = options.screenshot;
    run.quitAfter = options.quitAfter;
    run.shotDir = engine::Settings::get("window.shot_dir", "");
    run.buttonMapFile = engine::Settings::get("window.button_map", "");
    run.moreSpots = [&engine] { return layoutSpots(engine); };
    // Pieces that are not buttons but that the window check looks for: the table's panels,
    // which nothing may cover, and the home screen's gift badge.
    run.boxNames = {"SeatPanel0", "SeatPanel1", "SeatPanel2", "SeatPanel3", "DiceFaces", "last5Back",
                    "NetGain", "PrivateRoomObjects", "Timer", "giftping"};
    const int code = platform::runWindowed(engine, window, run);
    // The quit that follows still plays through this device.
    engine.quit();
    engine.frame(0);
    engine::services().audio = previous;
    engine::services().network = previousNetwork;
    engine::services().sockets = previousSockets;
    return code;
}

}  // namespace bs::app

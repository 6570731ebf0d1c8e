// brightstake-renderdemo: a table scene in a real window, for checking the renderer by eye
// or by screenshot (also under a virtual display).
#include <charconv>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "demo_scene.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/gl/gl_platform.h"
#include "platform/openal/openal_audio.h"

namespace {

// Opens a window on the demo table and runs it until the platform loop ends, returning that loop's
// result. The command line is turned into window, run and demo settings first, then logging,
// engine, audio and platform are set up, and the scene is built last, in the engine's active
// scene. Sounds requested by the scene come back through a callback that keeps one audio source
// per clip. A bad command line exits with 2, and a window that fails to open with 1.
constexpr const char* kUsage =
    "usage: brightstake-renderdemo [--screenshot FILE] [--quit-after SECONDS] [--width W] [--height H]\n"
    "                              [--fullscreen] [--hidden] [--silent] [--extra-stacks N]\n"
    "  Shows a craps table with chips, dice and the player's panels. ROLL throws new faces,\n"
    "  the chips choose a value, the name field takes typing.\n";

// The whole text must be a number: "12x" fails because parsing stops before the end, and empty or
// out-of-range text fails through the error code. On such an error code, out keeps its old value.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    bs::platform::WindowSettings window;
    window.title = "Brightstake renderer demo";
    bs::platform::RunOptions run;
    bool silent = false;
    int extraStacks = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Returns the exit status so that a caller can report and leave in one statement. It still
        // names the option after ++i, since arg was taken before the index moved.
        auto fail = [&](const char* what) {
            std::cerr << "brightstake-renderdemo: " << arg << " wants " << what << "\n" << kUsage;
            return 2;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--screenshot" && hasValue) {
            run.screenshot = argv[++i];
        } else if (arg == "--quit-after" && hasValue) {
            if (!parseNumber(argv[++i], run.quitAfter) || run.quitAfter < 0) return fail("a number of seconds");
        } else if (arg == "--width" && hasValue) {
            if (!parseNumber(argv[++i], window.width) || window.width < 64) return fail("a width of at least 64");
        } else if (arg == "--height" && hasValue) {
            if (!parseNumber(argv[++i], window.height) || window.height < 64) return fail("a height of at least 64");
        } else if (arg == "--extra-stacks" && hasValue) {
            if (!parseNumber(argv[++i], extraStacks) || extraStacks < 0 || extraStacks > 2000) return fail("a count from 0 to 2000");
        } else if (arg == "--fullscreen") {
            window.fullscreen = true;
        } else if (arg == "--hidden") {
            window.visible = false;
        } else if (arg == "--silent") {
            silent = true;
        } else {
            std::cerr << "brightstake-renderdemo: unexpected argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }

    bs::engine::DebugLog::setEnabled(true);
    bs::engine::DebugLog::setEchoToStderr(true);
    bs::engine::Engine engine;
    // Declared before the sources so that it is destroyed after them.
    bs::platform::OpenAlAudio audio(window.assets.assetsDir / "sounds",
                                    silent ? bs::platform::OpenAlAudio::Output::Silent : bs::platform::OpenAlAudio::Output::Default);
    std::map<std::string, std::unique_ptr<bs::engine::AudioSource>> sources;

    bs::platform::GlPlatform platform;
    std::string error;
    if (!platform.open(window, error)) {
        std::cerr << "brightstake-renderdemo: " << error << "\n";
        return 1;
    }

    bs::renderdemo::DemoScene scene;
    bs::renderdemo::DemoOptions options;
    options.extraStacks = extraStacks;
    // Captures by reference, which holds because audio and sources live in main until after the
    // loop has ended.
    options.playSound = [&](const std::string& clip) {
        // The first request for a clip inserts an empty pointer; taking it by reference stores the
        // new source in the map, so later plays reuse it.
        auto& source = sources[clip];
        if (!source) source = audio.createSource(clip);
        source->play();
    };
    bs::renderdemo::buildDemoScene(scene, options);
    // The result is kept so that the platform can be closed before main returns and its locals are
    // destroyed.
    const int result = bs::platform::runWindowed(engine, platform, run);
    platform.close();
    return result;
}

// Parsing of the client's command line and the choice of the data directory.
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace bs::app {
namespace {

template <class T>
bool number(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool decimal(std::string_view text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(std::string(text), &used);
        return used == text.size() && out >= 0;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string usage() {
    return "usage: brightstake [options]\n"
           "  --data-dir DIR        where the profile and the log are kept\n"
           "  --settings FILE       operator settings (default: settings.conf in the data directory)\n"
           "  --headless            run without a window on a simulated clock\n"
           "  --online              headless: play online against the game server (game.host, game.port)\n"
           "  --seconds N           headless: run N seconds of game time, then quit\n"
           "  --autoplay N          headless: play N offline rounds and print a JSON summary\n"
           "  --seed S              seed the shared random generator\n"
           "  --width W --height H  window size\n"
           "  --fullscreen          full-screen window\n"
           "  --screenshot FILE     write a PNG of the last frame before quitting\n"
           "  --quit-after SECONDS  quit after that many seconds\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--online") {
            o.online = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--settings") {
            if (!value(v)) return std::nullopt;
            o.settingsFile = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--seconds" || a == "--quit-after") {
            if (!value(v)) return std::nullopt;
            double d = 0;
            if (!decimal(v, d)) {
                error = std::string(a) + " takes a number of seconds, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            (a == "--seconds" ? o.seconds : o.quitAfter) = d;
        } else if (a == "--autoplay" || a == "--width" || a == "--height") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            if (!number(v, n) || n < 0) {
                error = std::string(a) + " takes a whole number, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            (a == "--autoplay" ? o.autoplayRounds : a == "--width" ? o.width : o.height) = n;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            std::uint64_t s = 0;
            if (!number(v, s)) {
                error = "--seed takes a whole number, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            o.seed = s;
        } else {
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
    }
    if (o.autoplayRounds > 0) o.headless = true;
    return o;
}

std::string resolveDataDir(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    if (const char* env = std::getenv("BRIGHTSTAKE_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brightstake";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/brightstake";
    return "brightstake-data";
}

}  // namespace bs::app

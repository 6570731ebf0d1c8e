// Parsing of the client's command line and the choice of the data directory.
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace bs::app {
namespace {

// The largest values an option takes: a year of game time, and a million rounds.
constexpr double kMaxSeconds = 365.0 * 24 * 3600;
constexpr int kMaxRounds = 1'000'000;
// Bounds the width and the height separately: 16384 is accepted, 16385 is refused.
constexpr int kMaxWindowSide = 16384;

// Plain decimal digits only: no sign, spaces, base prefix or exponent.
bool digitsOnly(std::string_view text) {
    // An empty text is no number. `seconds` allows one side of the point to be empty, so it tests
    // for that before calling this.
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The digit check comes first because from_chars alone would take a minus sign for a signed type.
// `ec` then reports overflow: "3000000000" fits the 64-bit seed but is refused for an int.
template <class T>
bool number(std::string_view text, T& out) {
    if (!digitsOnly(text)) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Seconds as digits with at most one decimal point ("12", "0.5", "2."), above 0 and at most a
// year: what "inf", "1e308", "0x10" or " 5" would mean is never guessed.
bool seconds(std::string_view text, double& out) {
    // Without a point, `whole` is the full text and `part` is empty. ".5" gives an empty whole and
    // "5", "2." gives "2" and an empty part; "." leaves both empty and is refused. In "1.2.3" the
    // part is "2.3", whose second point fails the digit check.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if ((whole.empty() && part.empty()) || (!whole.empty() && !digitsOnly(whole)) || (!part.empty() && !digitsOnly(part)))
        return false;
    // The largest accepted value has 8 digits, so this only turns away numbers that are too large
    // or padded with many leading zeros.
    if (whole.size() > 12) return false;
    out = std::strtod(std::string(text).c_str(), nullptr);
    // "0" and "0.0" pass the digit checks and are refused here; 31536000, exactly a year, is still
    // accepted.
    return out > 0 && out <= kMaxSeconds;
}

}  // namespace

std::string usage() {
    return "usage: brightstake [options]\n"
           "  --data-dir DIR        where the profile and the log are kept\n"
           "  --settings FILE       operator settings (default: settings.conf in the data directory)\n"
           "  --headless            run without a window on a simulated clock\n"
           "  --online              headless: play online against the game server (game.host, game.port);\n"
           "                        with --autoplay N, N rounds at a public room\n"
           "  --seconds N           headless: run N seconds of game time, then quit\n"
           "  --autoplay N          headless: play N offline rounds and print a JSON summary\n"
           "  --seed S              seed the shared random generator\n"
           "  --temp-profile        when another copy of the game uses the data directory, play on\n"
           "                        a fresh temporary profile instead of stopping\n"
           "  --width W --height H  window size\n"
           "  --fullscreen          full-screen window\n"
           "  --screenshot FILE     write a PNG of the last frame before quitting\n"
           "  --quit-after SECONDS  quit after that many seconds\n";
}

// Reads from left to right and stops at the first mistake. A repeated option overwrites the
// earlier value, and --help does not end the loop, so a mistake after it is still reported as an
// error.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Moves `i` past the value so that the loop does not read it as an option. The next
        // argument is taken whatever it looks like: "--data-dir --online" names a folder called
        // "--online".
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
            // An empty dataDir means the default directory in Options, so an empty value let
            // through here would quietly select the default profile.
            if (v.empty()) {
                error = "--data-dir needs a folder, not an empty text";
                return std::nullopt;
            }
            o.dataDir = v;
        } else if (a == "--temp-profile") {
            o.tempProfile = true;
        } else if (a == "--settings") {
            if (!value(v)) return std::nullopt;
            o.settingsFile = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--seconds" || a == "--quit-after") {
            if (!value(v)) return std::nullopt;
            double d = 0;
            if (!seconds(v, d)) {
                error = std::string(a) + " takes a number of seconds above 0 and at most " +
                        std::to_string(static_cast<long long>(kMaxSeconds)) + " (digits, with a decimal point if need be), not \"" +
                        std::string(v) + "\"";
                return std::nullopt;
            }
            (a == "--seconds" ? o.seconds : o.quitAfter) = d;
        } else if (a == "--autoplay" || a == "--width" || a == "--height") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            const int most = a == "--autoplay" ? kMaxRounds : kMaxWindowSide;
            // "0" parses but fails the lower bound, so a 0 in these fields can only mean that the
            // option was not given.
            if (!number(v, n) || n < 1 || n > most) {
                error = std::string(a) + " takes a whole number from 1 to " + std::to_string(most) + ", not \"" +
                        std::string(v) + "\"";
                return std::nullopt;
            }
            (a == "--autoplay" ? o.autoplayRounds : a == "--width" ? o.width : o.height) = n;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The whole unsigned 64-bit range is allowed, 0 included; the optional in Options
            // tells a seed of 0 from no seed.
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
    // Done after the loop, so the place of --autoplay among the options does not matter. --online
    // alone does not switch to headless.
    if (o.autoplayRounds > 0) o.headless = true;
    return o;
}

// The first non-empty source wins, and a variable set to an empty text counts as unset.
// BRIGHTSTAKE_DATA_DIR is used as it stands, while the other two get a subfolder:
// HOME=/home/player gives /home/player/.local/share/brightstake. The last resort is relative to
// the working directory. Nothing is created here.
std::string resolveDataDir(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    if (const char* env = std::getenv("BRIGHTSTAKE_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brightstake";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/brightstake";
    return "brightstake-data";
}

}  // namespace bs::app

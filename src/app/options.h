// Command-line options of the client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bs::app {

struct Options {
    bool headless = false;
    bool online = false;         // headless: real sockets to the game server (windowed runs always have them)
    double seconds = 0;          // headless: game seconds to run (0: until the game quits)
    std::string dataDir;         // empty: the default data directory
    std::string settingsFile;    // empty: settings.conf in the data directory
    std::optional<std::uint64_t> seed;
    int autoplayRounds = 0;      // headless: play this many offline rounds through the widgets
    std::string screenshot;      // windowed: write the last frame here
    double quitAfter = 0;        // windowed: quit after this many seconds
    int width = 0, height = 0;
    bool fullscreen = false;
    // When the data directory is locked by another copy: play on a fresh temporary profile.
    bool tempProfile = false;
    bool help = false;
};

// Parses argv; on a mistake returns nullopt and writes the reason into `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
std::string usage();
// The data directory: the option, then BRIGHTSTAKE_DATA_DIR, then the XDG data home.
std::string resolveDataDir(const std::string& fromOption);

}  // namespace bs::app

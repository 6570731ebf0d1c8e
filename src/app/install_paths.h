// Where an installed game keeps what it ships with: share/brightstake beside the bin folder the
// program runs from, found from the program's own path so the install can live anywhere.
#pragma once

#include <filesystem>

namespace bs::app {

// The installed data folder (holding assets/ and fonts/), or empty when the program does not
// run from an install (a build folder, say, which falls back to the source tree's assets).
std::filesystem::path installedDataDir();

// Points the asset and font settings at the install, unless the player's settings or the
// environment already name them.
void useInstalledData();

}  // namespace bs::app

// The client's run: the data directory, the services, the scenes and the frame loop.
#pragma once

#include "app/options.h"

namespace bs::app {

// The exit code of a second copy of the game on a data directory in use.
inline constexpr int kExitDataDirInUse = 4;

// Runs the game with the given options; returns the process exit code.
int runClient(const Options& options);

}  // namespace bs::app

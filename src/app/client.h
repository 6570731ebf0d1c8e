// The client's run: the data directory, the services, the scenes and the frame loop.
#pragma once

#include "app/options.h"

namespace bs::app {

// Runs the game with the given options; returns the process exit code.
int runClient(const Options& options);

}  // namespace bs::app

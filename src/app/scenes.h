// The scenes of the client and the two ways of running it.
#pragma once

#include "app/options.h"
#include "engine/engine.h"
#include "engine/runner.h"

namespace bs::app {

void registerScenes(engine::Engine& engine, const Options& options);
const char* startupSceneName();
// Plays the offline rounds of --autoplay and prints the JSON summary; the exit code.
int runAutoplay(engine::Runner& runner, const Options& options);
// The window, or a clear message when it cannot be opened; the exit code.
int runWindowed(engine::Engine& engine, const Options& options);

}  // namespace bs::app

// The first scene of a run: the splash, the presentation service and the start-up routine.
#pragma once

#include "engine/scene.h"

namespace bs {

inline constexpr const char* kStartupScene = "Startup";

// Builds the start-up scene: main camera, canvas, GeneralFX, the splash, and the
// GeneralManager that loads the profile and moves on to "HomeScene".
void buildStartupScene(engine::Scene& scene);

}  // namespace bs

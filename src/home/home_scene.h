// The home scene: the screen the player returns to between tables.
#pragma once

#include "engine/scene.h"

namespace bs {

inline constexpr const char* kHomeSceneName = "HomeScene";

// Builds the whole home scene: camera, interface root, presentation service, the header,
// the mode cards and every home button (named as the home screen routes them), the
// single-player lobby, the panels, the loading bar, the splash and the toast panel, with the
// HomeSceneUIHandler and HomeSceneController that run it.
void buildHomeScene(engine::Scene& scene);

}  // namespace bs

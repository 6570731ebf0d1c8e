// Builders of the progress screens for the scenes that show them: a full-screen panel with a
// title, the fill bar "ProgressBar" (its fill "Fill" is the screen's Progressbar), the "Chip"
// riding on the bar and the "ProgressPercent" text.
#pragma once

#include <string>

#include "engine/object.h"
#include "presentation/loading_screens.h"
#include "presentation/splash_screens.h"

namespace bs {

// Each is made under `canvas`, shown, and starts as its class says when created or shown.
SplashLoadingCoreScene* makeSplashLoadingCoreScene(engine::GameObject* canvas);
SplashLoadingHome* makeSplashLoadingHome(engine::GameObject* canvas);
// Made hidden: the lobbies show it when a table starts loading.
LoadingScreenbar* makeLoadingScreenbar(engine::GameObject* canvas);
LoadingScreenGameScene* makeLoadingScreenGameScene(engine::GameObject* canvas);

}  // namespace bs

// The scene loader that publishes its progress for the loading screens.
#pragma once

#include <string>

#include "engine/task.h"

namespace bs {

// Loads the scene in the background; every frame until the load is done,
// CrapsGameVar.RealtimeLoadingPercentage = the load's progress / 0.9, clamped to 0..1 (a
// background load reports 0.9 once the scene is ready to switch). Start it on an object that
// survives the switch to see the end; a scene that is not registered is logged and not loaded.
engine::Task LoadRealtime(std::string scenename);

}  // namespace bs

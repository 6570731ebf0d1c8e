// A table scene for looking at the renderer and measuring it: the felt with its rails,
// chip stacks, two dice, the puck, a bet box and win label, and the player's panels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/widgets.h"

namespace bs::renderdemo {

struct DemoScene {
    engine::GameObject* camera = nullptr;
    engine::GameObject* dice[2] = {nullptr, nullptr};
    engine::Text* status = nullptr;
    engine::Text* balance = nullptr;
    engine::GameObject* chipSelector = nullptr;
    std::vector<engine::GameObject*> chipButtons;
    engine::InputField* nameField = nullptr;
    int rolls = 0;
};

struct DemoOptions {
    // Extra chips per seat for measuring a busy table (0: the demo's own stacks only).
    int extraStacks = 0;
    // Called with a clip name whenever the demo would make a sound.
    std::function<void(const std::string&)> playSound;
};

// Builds the scene in the engine's active scene. The buttons keep referring to `scene`, so
// it must outlive the scene's objects.
void buildDemoScene(DemoScene& scene, const DemoOptions& options = {});

// The Euler rotation that puts `face` up on a die, turned `yaw` degrees about the vertical.
engine::Vec3 dieRotationFor(int face, float yaw);

}  // namespace bs::renderdemo

// Where every interface object lies on the screen, in drawing order.
//
// Each Canvas without a Canvas above it is one screen-wide interface, drawn after the 3D
// pass in the order of `sortingOrder` (ties in scene order). Under it, objects are laid out
// in reference pixels: an object's origin is its parent's centre, y points up, and `size` is
// its width and height around its own centre; its local scale and its turn about z apply to
// it and to everything below it. The CanvasScaler on the canvas fits the reference size to
// the screen; the canvas itself covers the whole screen.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/math.h"

namespace bs::platform {

struct UiNode {
    engine::GameObject* object = nullptr;
    // From the object's own coordinates (reference pixels, origin at its centre) to screen
    // pixels (origin at the bottom-left corner).
    engine::Mat4 toScreen;
    engine::Vec2 size;
    float alpha = 1;            // product of the CanvasGroup alphas above and on it
    bool interactable = true;   // no CanvasGroup above or on it forbids interaction
    bool blocksRaycasts = true; // no CanvasGroup above or on it lets presses through
    int canvas = 0;             // index of its interface in drawing order
    // Inside a scroll list only the part within the list's viewport shows and takes presses:
    // that rectangle in screen pixels (left, bottom, right, top).
    bool clipped = false;
    float clip[4] = {0, 0, 0, 0};
};

float canvasScale(const engine::GameObject& canvasObject, engine::Vec2 screen);

// Every active object of every interface, parents before children, back to front; an open
// dialog (a modal Image) and everything under it come last, above the rest.
void collectInterface(engine::Engine& engine, engine::Vec2 screen, std::vector<UiNode>& out);

// Whether a screen point lies inside the node's rectangle (borders excluded) and its clip.
bool nodeContains(const UiNode& node, engine::Vec2 screenPoint);

}  // namespace bs::platform

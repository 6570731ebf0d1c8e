// The table camera's views, its moves between them and its field of view.
#include "table/roll/camera_views.h"

#include <algorithm>

#include "engine/engine.h"

namespace bs {
namespace {

// The same angle written within half a turn of `target`, so that a move never spins the long
// way round (a turn read back from a rotation may come as 359 degrees where 0 is meant).
float nearTo(float angle, float target) {
    while (angle - target > 180) angle -= 360;
    while (angle - target < -180) angle += 360;
    return angle;
}

}  // namespace

bool CameraViewPlaces::placeOf(CameraViews view, engine::Vec3& pos, engine::Vec3& angles) const {
    switch (view) {
        case CameraViews::BetView:
            pos = betPos * 5;
            angles = betAngles;
            return true;
        case CameraViews::AnimationView:
            pos = animationPos * 5;
            angles = animationAngles;
            return true;
        case CameraViews::diceView:
            pos = dicePos;
            angles = diceAngles;
            return true;
        case CameraViews::undefined:
            break;
    }
    return false;
}

engine::Task moveCameraTo(engine::Ref<engine::GameObject> cam, const CameraViews& current, CameraViews view,
                          engine::Vec3 pos, engine::Vec3 angles, float speed) {
    if (!cam) co_return;
    const engine::Vec3 startPos = cam->localPosition;
    const engine::Vec3 now = cam->localEulerAngles;
    const engine::Vec3 startRot{nearTo(now.x, angles.x), nearTo(now.y, angles.y), nearTo(now.z, angles.z)};
    float t = 0;
    while (true) {
        // A newer switch has taken the camera over.
        if (!cam || current != view) co_return;
        if (t > 1) break;
        cam->localPosition = startPos + (pos - startPos) * t;
        cam->localEulerAngles = startRot + (angles - startRot) * t;
        t += engine::Time::deltaTime() * speed;
        co_await engine::NextFrame{};
    }
    if (cam && current == view) {
        cam->localPosition = pos;
        cam->localEulerAngles = angles;
    }
}

engine::Task switchCameraView(CameraViews& current, CameraViews view, CameraViewPlaces places,
                              engine::GameObject* camera, std::array<engine::GameObject*, 2> backButtons) {
    engine::Vec3 pos, angles;
    if (view == current || !places.placeOf(view, pos, angles)) co_return;
    for (engine::GameObject* button : backButtons)
        if (button) button->setActive(view != CameraViews::BetView);
    current = view;
    co_await moveCameraTo(engine::Ref<engine::GameObject>(camera), current, view, pos, angles, kCameraMoveSpeed);
}

CameraViews doneButtonView(CameraViews current) {
    if (current == CameraViews::BetView) return CameraViews::AnimationView;
    if (current == CameraViews::AnimationView) return CameraViews::BetView;
    return CameraViews::undefined;
}

bool tableFieldOfView(engine::Vec2 screen, float& fov, bool& wideStack) {
    wideStack = false;
    if (screen.x == screen.y || screen.x <= 0 || screen.y <= 0) return false;
    const float ratio = std::max(screen.x, screen.y) / std::min(screen.x, screen.y);
    wideStack = ratio >= 1.33f && ratio < 1.6f;
    fov = wideStack ? 52.0f : 45.0f;
    return true;
}

}  // namespace bs

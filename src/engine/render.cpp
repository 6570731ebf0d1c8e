// Rays through the camera and the projection of world points onto the screen.
#include "engine/render.h"

#include <cmath>

namespace bs::engine {
namespace {

// The camera's projection times its view, for the screen's aspect ratio.
Mat4 viewProjection(const Camera& camera, Vec2 screenSize) {
    // A screen without height gets a square aspect instead of a division by zero.
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
    return camera.projection(aspect) * camera.view();
}

// Multiplies by a matrix stored column by column, then divides by w to undo the perspective; a
// zero w skips the division.
Vec3 unproject(const Mat4& inverse, float nx, float ny, float nz) {
    const float* m = inverse.m;
    const float x = m[0] * nx + m[4] * ny + m[8] * nz + m[12];
    const float y = m[1] * nx + m[5] * ny + m[9] * nz + m[13];
    const float z = m[2] * nx + m[6] * ny + m[10] * nz + m[14];
    const float w = m[3] * nx + m[7] * ny + m[11] * nz + m[15];
    return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

}  // namespace

Ray screenPointToRay(const Camera& camera, Vec2 screenPoint, Vec2 screenSize) {
    const Mat4 inverse = viewProjection(camera, screenSize).inverse();
    // Pixels become the range -1 to 1: x = 600 on a screen 800 wide gives 0.5. An empty screen
    // counts as its centre.
    const float nx = screenSize.x > 0 ? 2 * screenPoint.x / screenSize.x - 1 : 0;
    const float ny = screenSize.y > 0 ? 2 * screenPoint.y / screenSize.y - 1 : 0;
    const Vec3 nearPoint = unproject(inverse, nx, ny, -1);
    const Vec3 farPoint = unproject(inverse, nx, ny, 1);
    // The ray starts at the camera itself, so that objects nearer than the near plane count.
    const Vec3 eye = camera.gameObject()->worldPosition();
    Vec3 direction = (farPoint - nearPoint).normalized();
    // When both points coincide there is no direction to normalise, so the camera's own +z axis is
    // used.
    if (direction.length() == 0) direction = camera.gameObject()->worldRotation().rotate({0, 0, 1});
    return {eye, direction};
}

bool rayHitsPlaneY(const Ray& ray, float planeY, Vec3& hit) {
    // A nearly level ray would divide by almost zero. On either false return hit keeps its old
    // value.
    if (std::fabs(ray.direction.y) < 1e-7f) return false;
    // From height 2 with direction.y -0.5, the plane y = 0 is reached at t = 4.
    const float t = (planeY - ray.origin.y) / ray.direction.y;
    if (t < 0) return false;
    hit = ray.at(t);
    return true;
}

bool worldToScreenPoint(const Camera& camera, Vec3 world, Vec2 screenSize, Vec2& screenPoint) {
    const Mat4 vp = viewProjection(camera, screenSize);
    const float* m = vp.m;
    const float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
    const float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
    const float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
    // Must come before the division, which would mirror points behind the camera onto the screen.
    // Points in front but outside the view still return true, with coordinates beyond the screen's
    // edges.
    if (w <= 0) return false;
    screenPoint = {(x / w + 1) * 0.5f * screenSize.x, (y / w + 1) * 0.5f * screenSize.y};
    return true;
}

}  // namespace bs::engine

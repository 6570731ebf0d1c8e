// The table layout's camera geometry: screen points to the felt's reference rectangle and back.
#include "table/table_gui_layout.h"

#include <cmath>

namespace bs {
namespace {
using namespace Quillmarsh::Scripts;

// ---- small vector arithmetic in the engine's conventions ----

Vector3 add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 mul(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector comes back as zero instead of being divided by its length.
Vector3 normalized(Vector3 v) {
    const float l = std::sqrt(dot(v, v));
    return l > 0 ? mul(v, 1 / l) : Vector3{};
}

// The combined turn applies b first and then a, an order fromEuler relies on.
Quaternion product(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The axis must have unit length. The angle is halved while converting to radians, hence 360: 90
// degrees gives a sine and cosine of about 0.707 each.
Quaternion axisAngle(Vector3 axis, float degrees) {
    const float h = degrees * 3.14159265358979323846f / 360.0f;
    const float s = std::sin(h);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

// Z first, then X, then Y, as the engine turns its objects.
Quaternion fromEuler(Vector3 d) {
    return product(axisAngle({0, 1, 0}, d.y), product(axisAngle({1, 0, 0}, d.x), axisAngle({0, 0, 1}, d.z)));
}

// Negating the vector part inverts a quaternion only when it has unit length, as those built by
// axisAngle do.
Quaternion inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

// Computes v + 2w(u × v) + 2u × (u × v), which equals q v q⁻¹ for a unit quaternion.
Vector3 rotate(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = mul(cross(u, v), 2.0f);
    return add(add(v, mul(t, q.w)), cross(u, t));
}

struct CameraFrame {
    Vector3 eye, forward, right, up;
    float tanHalfFov, aspect;
};

// The same frame the renderer's look-at matrix builds, so a tap lands where the felt is drawn.
CameraFrame frameOf(const FeltCamera& c) {
    const Quaternion q = fromEuler(c.eulerAngles);
    CameraFrame f;
    f.eye = c.position;
    f.forward = normalized(rotate(q, {0, 0, 1}));
    // The cross order fixes the handedness: an unturned camera looks along +z with right at -x and
    // up at +y. Swapping the operands would mirror taps left to right.
    f.right = normalized(cross(f.forward, rotate(q, {0, 1, 0})));
    f.up = cross(f.right, f.forward);
    // The field of view is vertical; the aspect ratio widens it horizontally where the frame is
    // used.
    f.tanHalfFov = std::tan(c.fieldOfView * 3.14159265358979323846f / 360.0f);
    f.aspect = c.screenSize.y > 0 ? c.screenSize.x / c.screenSize.y : 1.0f;
    return f;
}

}  // namespace

// The default felt rectangle, centred on its origin. The -90 degree turn about x lays it flat:
// local +z becomes world +y, and local +y becomes world -z.
qs::Craps_VirtualRectTransform feltReferenceRect() {
    qs::Craps_VirtualRectTransform t;
    t.name = "canvasRefParentRectTransform";
    t.Rotation = axisAngle({1, 0, 0}, -90);
    t.LocalRotation = t.Rotation;
    t.rect = {-1500, -750, 3000, 1500};
    t.localScale = {kReferenceUnit, kReferenceUnit, kReferenceUnit};
    return t;
}

// Scales, rotates and then shifts; screenToReferenceLocal undoes these steps in reverse order.
qs::Vector3 referenceLocalToWorld(const qs::Craps_VirtualRectTransform& reference, qs::Vector2 local) {
    const Vector3 scaled{local.x * reference.localScale.x, local.y * reference.localScale.y, 0};
    return add(reference.position, rotate(reference.Rotation, scaled));
}

// Casts a ray from the eye through the screen point and intersects it with the rectangle's plane.
// The hit is not clipped to the rect, so points beyond its edges are returned too.
std::optional<qs::Vector2> screenToReferenceLocal(const FeltCamera& camera, qs::Vector2 screenPoint,
                                                  const qs::Craps_VirtualRectTransform& reference) {
    if (camera.screenSize.x <= 0 || camera.screenSize.y <= 0) return std::nullopt;
    const CameraFrame f = frameOf(camera);
    // Maps pixels to -1..1 across the screen: x = 1440 on a width of 1920 gives 0.5.
    const float nx = screenPoint.x / camera.screenSize.x * 2 - 1;
    const float ny = screenPoint.y / camera.screenSize.y * 2 - 1;
    const Vector3 direction = normalized(
        add(f.forward, add(mul(f.right, nx * f.tanHalfFov * f.aspect), mul(f.up, ny * f.tanHalfFov))));
    // The rectangle's plane: through its position, facing along its local +z.
    const Vector3 normal = rotate(reference.Rotation, {0, 0, 1});
    const float facing = dot(direction, normal);
    // A ray almost parallel to the plane has no usable hit, and the division below would blow up.
    if (std::fabs(facing) < 1e-6f) return std::nullopt;
    // The distance along the ray. An eye 2 above the plane looking straight down gives -2 / -1 =
    // 2; zero or less means the plane is not in front of the eye.
    const float t = dot(sub(reference.position, f.eye), normal) / facing;
    if (t <= 0) return std::nullopt;
    const Vector3 hit = add(f.eye, mul(direction, t));
    const Vector3 local = rotate(inverse(reference.Rotation), sub(hit, reference.position));
    return qs::Vector2{local.x / reference.localScale.x, local.y / reference.localScale.y};
}

// The reverse projection, using the same frame so the two agree. Points outside the view still get
// coordinates, beyond the screen's bounds.
std::optional<qs::Vector2> worldToScreen(const FeltCamera& camera, qs::Vector3 world) {
    const CameraFrame f = frameOf(camera);
    const Vector3 d = sub(world, f.eye);
    const float depth = dot(d, f.forward);
    // A point level with or behind the eye has no projection, and dividing by its depth would fail
    // or flip it.
    if (depth <= 0 || f.tanHalfFov <= 0) return std::nullopt;
    const float nx = dot(d, f.right) / (depth * f.tanHalfFov * f.aspect);
    const float ny = dot(d, f.up) / (depth * f.tanHalfFov);
    return qs::Vector2{(nx + 1) / 2 * camera.screenSize.x, (ny + 1) / 2 * camera.screenSize.y};
}

}  // namespace bs

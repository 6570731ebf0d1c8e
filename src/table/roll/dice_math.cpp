// Quaternion arithmetic and the z-x-y Euler conversion used by the die model.
#include "table/roll/dice_math.h"

#include <algorithm>

namespace bs::dice {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;

float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // fmod of a tiny negative value can land exactly on 360.
    return a >= 360.0f ? 0.0f : a;
}
}  // namespace

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    const float len = axis.length();
    if (len == 0) return {};
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::fromEuler(Vec3 d) {
    return axisAngle(kUp, d.y) * axisAngle(kRight, d.x) * axisAngle(kForward, d.z);
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 Quat::rotate(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

Quat Quat::normalized() const {
    const float n = norm();
    if (n == 0) return {};
    return {x / n, y / n, z / n, w / n};
}

Vec3 Quat::toEuler() const {
    // Columns of R = Ry * Rx * Rz are the turned right, up and forward axes.
    // Row 1 of R is (cx*sz, cx*cz, -sx); column 2 is (sy*cx, -sx, cy*cx).
    const Vec3 right = rotate(kRight);
    const Vec3 up = rotate(kUp);
    const Vec3 fwd = rotate(kForward);
    const float sx = std::clamp(-fwd.y, -1.0f, 1.0f);
    const float ex = std::asin(sx);
    float ey = 0;
    float ez = 0;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(fwd.x, fwd.z);
        ez = std::atan2(right.y, up.y);
    } else {
        // Gimbal lock: z and y turn about the same world axis, so give it all to y.
        ey = std::atan2(-right.z, right.x);
    }
    return {wrapDegrees(ex / kDegToRad), wrapDegrees(ey / kDegToRad), wrapDegrees(ez / kDegToRad)};
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Take the short way round: q and -q are the same rotation.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1 - t;
    float wb = t;
    if (d < 0.9995f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float Quat::angleBetween(Quat a, Quat b) {
    // atan2 of the relative turn stays accurate for tiny angles, where acos of a dot
    // product near 1 loses most of its digits.
    const Quat d = a.conjugate() * b;
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0f * std::atan2(s, std::fabs(d.w)) / kDegToRad;
}

}  // namespace bs::dice

// Quaternion and matrix arithmetic.
#include "engine/math.h"

#include <algorithm>

namespace bs::engine {
namespace {
// Builds rotations and transforms from degrees, vectors and other rotations, and takes them apart
// again. Quaternion and matrix products both apply the right-hand operand first, so a parent goes
// on the left of its child. Rotations pass through Quat::rotate() to become the columns of a Mat4,
// and Euler angles pass through axisAngle(). The functions keep no state, and the quaternion
// formulas expect unit length.
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    const Vec3 a = axis.normalized();
    // A quaternion stores half the angle: 90 degrees about y gives (0, 0.707, 0, 0.707).
    const float h = degrees * kDeg * 0.5f;
    const float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat Quat::euler(Vec3 d) {
    return axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z);
}

Vec3 Quat::rotate(Vec3 v) const {
    const Vec3 u{x, y, z};
    // Expands q * v * conjugate(q) into two cross products, which holds only for a unit
    // quaternion.
    const Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

Vec3 Quat::toEuler() const {
    // Inverse of euler(): rotation matrix entries of Ry * Rx * Rz.
    const Vec3 fwd = rotate({0, 0, 1});
    const Vec3 up = rotate({0, 1, 0});
    const Vec3 right = rotate({1, 0, 0});
    // Rounding can push the value slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-fwd.y, -1.0f, 1.0f);
    float ex = std::asin(sx) / kDeg;
    float ey, ez;
    // Beyond about 89.2 degrees of pitch, fwd.x, fwd.z, right.y and up.y all come close to zero,
    // and their atan2 would be mostly noise.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(fwd.x, fwd.z) / kDeg;
        ez = std::atan2(right.y, up.y) / kDeg;
    } else {
        // Near straight up or down, y and z turn about the same axis, so z is set to 0 and y takes
        // the whole turn: (90, 50, 20) comes back as (90, 30, 0).
        ey = std::atan2(-right.z, right.x) / kDeg;
        ez = 0;
    }
    // Brings negative angles into the positive range, so -30 reads as 330. Pitch comes from asin,
    // so an x of 120 returns as another triple for the same rotation.
    auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    // Without a direction the result is the identity.
    if (f.length() == 0) return {};
    Vec3 r = Vec3::cross(up, f).normalized();
    // Forward parallel to up leaves no sideways direction, as when looking straight up with the
    // default up, so x is taken as right.
    if (r.length() == 0) r = {1, 0, 0};
    const Vec3 u = Vec3::cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    const float m00 = r.x, m11 = u.y, m22 = f.z;
    Quat q;
    const float trace = m00 + m11 + m22;
    // Each branch first finds the component that is surely not small and divides by four times it.
    // Looking along (0, 0, -1) with y up gives a diagonal of -1, 1, -1 and a trace of -1, so the
    // m11 branch runs with s = 4 and yields (0, 1, 0, 0), a half turn about y.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q;
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    // For nearly equal rotations sin(th) is close to zero, so linear weights replace the division
    // by it.
    if (d > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        const float th = std::acos(d);
        const float s = std::sin(th);
        // Halfway from no rotation to 90 degrees about y, th is 45 degrees and both weights are
        // 0.541, which gives a y of 0.383: a turn of 45 degrees.
        wa = std::sin((1 - t) * th) / s;
        wb = std::sin(t * th) / s;
    }
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    // Linear weights cut across the arc and shorten the result, so it is scaled back to unit
    // length.
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    // The columns are the rotated axes times their scale, so a point is scaled, then rotated, then
    // moved.
    const Vec3 r = q.rotate({1, 0, 0}) * s.x;
    const Vec3 u = q.rotate({0, 1, 0}) * s.y;
    const Vec3 f = q.rotate({0, 0, 1}) * s.z;
    Mat4 out;
    out.m[0] = r.x, out.m[1] = r.y, out.m[2] = r.z, out.m[3] = 0;
    out.m[4] = u.x, out.m[5] = u.y, out.m[6] = u.z, out.m[7] = 0;
    out.m[8] = f.x, out.m[9] = f.y, out.m[10] = f.z, out.m[11] = 0;
    out.m[12] = t.x, out.m[13] = t.y, out.m[14] = t.z, out.m[15] = 1;
    return out;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float v = 0;
            // Row r of column c is at c * 4 + r; the sum runs along a's row and down b's column.
            for (int k = 0; k < 4; ++k) v += a.m[k * 4 + r] * b.m[c * 4 + k];
            out.m[c * 4 + r] = v;
        }
    return out;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Matrices from trs() give w = 1 and skip the division; w = 0 has no finite point, so the
    // coordinates are returned undivided.
    return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    const float t = 1.0f / std::tan(fovY * kDeg * 0.5f);
    Mat4 out;
    // A new Mat4 is the identity, whose 1 in m[15] would spoil w.
    for (float& v : out.m) v = 0;
    out.m[0] = t / aspect;
    out.m[5] = t;
    out.m[10] = (f + n) / (n - f);
    // Puts -z into w, so the view looks down negative z; after the division depth runs from -1 at
    // n to 1 at f. The two distances must differ.
    out.m[11] = -1;
    out.m[14] = 2 * f * n / (n - f);
    return out;
}

Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    const Vec3 f = (target - eye).normalized();
    // The direction and up must not be parallel, or the side vector is zero and the view
    // collapses.
    const Vec3 s = Vec3::cross(f, up).normalized();
    const Vec3 u = Vec3::cross(s, f);
    Mat4 out;
    out.m[0] = s.x, out.m[4] = s.y, out.m[8] = s.z;
    out.m[1] = u.x, out.m[5] = u.y, out.m[9] = u.z;
    out.m[2] = -f.x, out.m[6] = -f.y, out.m[10] = -f.z;
    // Moves the eye to the origin: from (0, 0, 5) towards the origin, the origin lands at z = -5.
    out.m[12] = -Vec3::dot(s, eye), out.m[13] = -Vec3::dot(u, eye), out.m[14] = Vec3::dot(f, eye);
    return out;
}

Mat4 Mat4::inverse() const {
    const float* a = m;
    float inv[16];
    // These are the cofactors, already transposed; dividing them by the determinant gives the
    // inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 out;
    // A singular matrix, such as one with a zero scale, returns the identity, which the caller
    // cannot tell from a real inverse.
    if (det == 0) return out;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] * det;
    return out;
}

}  // namespace bs::engine

// Small vector, colour, quaternion and matrix types for transforms and widgets.
#pragma once

#include <cmath>

namespace bs::engine {

// Plain value types with public fields that own nothing and are passed by copy or const reference.
// Vec3's products and normalized() feed the quaternion and matrix builders; Quat turns vectors,
// and Mat4 combines rotation, scale and position so that parent and child can be chained. Angles
// are in degrees throughout. Defaults are neutral: zero vectors, opaque white, no rotation and the
// identity matrix.
struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    // Compares floats exactly, so values reached by different arithmetic may differ.
    friend bool operator==(Vec3, Vec3) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    Vec3 normalized() const {
        const float l = length();
        // A zero vector stays zero instead of becoming NaN, and lookRotation() relies on this to
        // spot a missing direction.
        return l > 0 ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
    // t is not clamped, unlike in slerp(): 1.5 goes half the distance past b.
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static float distance(Vec3 a, Vec3 b) { return (b - a).length(); }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    // White with zero alpha, so a blend from white changes only the alpha.
    static constexpr Color clear() { return {1, 1, 1, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
};

// Rotation as a unit quaternion. Euler angles are degrees applied Z, then X, then Y
// (q = qY * qX * qZ); y is up, z forward, x right.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    static Quat axisAngle(Vec3 axis, float degrees);
    static Quat euler(Vec3 degrees);
    Vec3 toEuler() const;
    static Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
    static Quat slerp(Quat a, Quat b, float t);
    friend Quat operator*(Quat a, Quat b);
    Vec3 rotate(Vec3 v) const;
    // The conjugate, which is the inverse only at unit length.
    Quat inverse() const { return {-x, -y, -z, w}; }
};

// Column-major 4x4 matrix, as the renderer uploads it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    Vec3 transformPoint(Vec3 p) const;
    // The fourth column, where trs() puts the position.
    Vec3 translation() const { return {m[12], m[13], m[14]}; }
    Mat4 inverse() const;
};

}  // namespace bs::engine

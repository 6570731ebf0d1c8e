// Vector and rotation arithmetic for the dice throw library, kept free of the engine.
#pragma once

#include <cmath>

namespace bs::dice {

// Axes of every die and of the table: x right, y up, z forward, right-handed.
// A positive angle turns counter-clockwise when looking from the tip of the axis
// towards the origin, so 90 degrees about x turns forward (+z) onto down (-y).
struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr bool operator==(Vec3, Vec3) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Unit quaternion. Euler angles are degrees applied about z first, then x, then y:
// q = qY * qX * qZ, the order that the die model's face table is written in.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(Quat, Quat) = default;

    static Quat axisAngle(Vec3 axis, float degrees);
    static Quat fromEuler(Vec3 degrees);
    // Angles in [0, 360); at x = +-90 degrees the whole turn about the vertical goes to y.
    Vec3 toEuler() const;
    static Quat slerp(Quat a, Quat b, float t);
    friend Quat operator*(Quat a, Quat b);
    Vec3 rotate(Vec3 v) const;
    Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    float norm() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    // Angle in degrees of the smallest turn from a to b.
    static float angleBetween(Quat a, Quat b);
};

}  // namespace bs::dice

// Double-precision vector and quaternion for the throw simulation.
#pragma once

#include <cmath>

#include "table/roll/dice_math.h"

namespace bs::throwgen {

struct V3 {
    double x = 0, y = 0, z = 0;
    friend V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
    friend V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend V3 operator*(double s, V3 a) { return a * s; }
    V3& operator+=(V3 b) { return *this = *this + b; }
    V3& operator-=(V3 b) { return *this = *this - b; }
    double length() const { return std::sqrt(x * x + y * y + z * z); }
    V3 normalized() const {
        const double l = length();
        return l > 0 ? V3{x / l, y / l, z / l} : V3{};
    }
};

inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Q4 {
    double x = 0, y = 0, z = 0, w = 1;
    // The product a * b turns by b first and then by a, so swapping the operands gives a different
    // rotation.
    friend Q4 operator*(Q4 a, Q4 b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Expands q * v * conjugate(q) into two cross products, which holds only for a unit
    // quaternion. For 90 degrees about y, u is (0, 0.707, 0) and w is 0.707, so v = (1, 0, 0)
    // gives t = (0, 0, -1.414) and the result (0, 0, -1).
    V3 rotate(V3 v) const {
        const V3 u{x, y, z};
        const V3 t = cross(u, v) * 2.0;
        return v + t * w + cross(u, t);
    }
    // Equals the inverse only at unit length, so chooseFaceMapping normalizes before using it to
    // bring the world's up into the die's axes.
    Q4 conjugate() const { return {-x, -y, -z, w}; }
    Q4 normalized() const {
        const double n = std::sqrt(x * x + y * y + z * z + w * w);
        // A zero quaternion becomes the identity, because w defaults to 1.
        return n > 0 ? Q4{x / n, y / n, z / n, w / n} : Q4{};
    }
    static Q4 axisAngle(V3 axis, double radians) {
        const V3 a = axis.normalized();
        // Half the angle, because rotate applies the quaternion on both sides of the vector.
        const double s = std::sin(radians * 0.5);
        return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5)};
    }
};

// Narrowing happens when values are stored in the record; the conversion never feeds back into the
// simulation's doubles.
inline dice::Vec3 toFloat(V3 v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline dice::Quat toFloat(Q4 q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}
inline V3 toDouble(dice::Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace bs::throwgen

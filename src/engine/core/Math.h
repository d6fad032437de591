// Vector maths used across the game: glm types plus the few helpers components need.
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace sky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// Linear RGBA in 0..1; alpha 1 is opaque.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

// Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
inline Quat EulerDegrees(const Vec3& deg) {
    Quat qx = glm::angleAxis(deg.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(deg.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(deg.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

// Inverse of EulerDegrees; each angle in [0, 360).
Vec3 ToEulerDegrees(const Quat& q);

// Angle wrapped into [0, 360).
inline float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// Shortest signed difference b - a in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    float d = WrapDegrees(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace sky

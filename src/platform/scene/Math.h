#pragma once
// Small vector and rotation helpers shared by the engine and the game.
#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tw {

constexpr float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// Linear interpolation with the factor clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }

// Rotation from Euler angles in degrees, applied about z, then x, then y (yaw last), so
// Euler(0, yaw, 0) is a heading about the vertical axis and yaw 90 turns +z onto +x.
glm::quat Euler(float xDeg, float yDeg, float zDeg);
inline glm::quat Euler(const glm::vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
// Euler angles in degrees, each in [0, 360), that Euler() turns back into q.
glm::vec3 EulerAngles(const glm::quat& q);

// Normalised linear interpolation along the shorter arc, factor clamped to [0, 1].
glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t);

// Angle between two rotations in degrees.
float AngleBetween(const glm::quat& a, const glm::quat& b);

inline const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace tw

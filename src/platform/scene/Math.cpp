#include "platform/scene/Math.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace tw {

glm::quat Euler(float xDeg, float yDeg, float zDeg) {
    // No turn at all, as a resting clip writes every frame for each block of the path: the
    // product below gives exactly this (a negative zero keeps the long way and its signs).
    if (xDeg == 0.0f && yDeg == 0.0f && zDeg == 0.0f && !std::signbit(xDeg) && !std::signbit(yDeg) &&
        !std::signbit(zDeg))
        return kIdentity;
    const glm::quat qx = glm::angleAxis(glm::radians(xDeg), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(yDeg), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(zDeg), glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

namespace {
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0.0f;  // keep 360 - epsilon from showing as 360
    return d;
}
}  // namespace

glm::vec3 EulerAngles(const glm::quat& qIn) {
    // Inverse of R = Ry * Rx * Rz: read the angles off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    glm::quat target = b;
    if (glm::dot(a, b) < 0.0f) target = -b;
    const glm::quat mixed{a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t,
                          a.y + (target.y - a.y) * t, a.z + (target.z - a.z) * t};
    return glm::normalize(mixed);
}

float AngleBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

}  // namespace tw

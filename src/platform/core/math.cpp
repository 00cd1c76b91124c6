/*
 * Converts between quaternions, Euler degrees and look directions, and measures and limits turns;
 * RotateTowards relies on Angle for its step.
 */
#include "platform/core/math.h"

namespace qf::Quat {

Vector3 ToEuler(const Quaternion& qIn) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]; the rotation matrix is R = Ry * Rx * Rz.
  float r12 = m[2][1];
  float x, y, z;
  // r12 is -sin(x). Near 90 degrees of pitch, y and z turn about the same axis, so the other
  // branch gives the whole turn to y.
  if (std::fabs(r12) < 0.999999f) {
    x = std::asin(Mathf::Clamp(-r12, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = r12 < 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f);
    // A tiny negative angle can round up to exactly 360; this keeps results below it.
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Vec3::Normalized(forward);
  if (glm::dot(f, f) < 1e-10f) return Identity();
  Vector3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // Forward is parallel to up: pick any perpendicular right vector.
    r = glm::cross(std::fabs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // The dot is the cosine of half the angle: 0.7071 gives 90 degrees.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Negating takes the shorter arc. With 90 degrees to go and a limit of 30, the fraction is 1/3.
  return glm::slerp(from, glm::dot(from, to) < 0 ? -to : to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace qf::Quat

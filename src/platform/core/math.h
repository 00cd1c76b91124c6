// Math types and the stepping helpers the game's components use each frame.
// Conventions: Y up, Z forward, X right, left-handed; angles in degrees.
// Euler angles (pitch x, yaw y, roll z) apply roll, then pitch, then yaw: q = yaw * pitch * roll.
// A positive yaw turns +Z toward +X; a positive pitch turns +Z toward -Y.
#pragma once

#define GLM_FORCE_DEPTH_ZERO_TO_ONE_OFF
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace qf {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static Color Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
  }
  bool operator==(const Color&) const = default;
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// t wrapped into [0, length).
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// t bounced back and forth between 0 and length.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// Shortest signed difference from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
// Like MoveTowards, but the shorter way round the circle.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(current, current + d, maxDelta);
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
}  // namespace Mathf

namespace Vec3 {
inline Vector3 Zero() { return {0, 0, 0}; }
inline Vector3 One() { return {1, 1, 1}; }
inline Vector3 Up() { return {0, 1, 0}; }
inline Vector3 Down() { return {0, -1, 0}; }
inline Vector3 Forward() { return {0, 0, 1}; }
inline Vector3 Back() { return {0, 0, -1}; }
inline Vector3 Right() { return {1, 0, 0}; }
inline Vector3 Left() { return {-1, 0, 0}; }
inline float Magnitude(const Vector3& v) { return glm::length(v); }
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(b - a); }
inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
inline Vector3 Normalized(const Vector3& v) {
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vector3(0.0f);
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float m = glm::length(d);
  if (m <= maxDelta || m == 0.0f) return target;
  return current + d / m * maxDelta;
}
inline Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  float m = glm::length(v);
  return m > maxLength && m > 0.0f ? v / m * maxLength : v;
}
inline Vector3 Reflect(const Vector3& dir, const Vector3& normal) { return dir - 2.0f * glm::dot(dir, normal) * normal; }
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
  float s = glm::dot(n, n);
  return s < 1e-12f ? v : v - n * (glm::dot(v, n) / s);
}
// Unsigned angle in degrees between two directions.
inline float Angle(const Vector3& a, const Vector3& b) {
  float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (d < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(glm::dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
}  // namespace Vec3

namespace Quat {
inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec3::Normalized(axis));
}
// Roll about Z, then pitch about X, then yaw about Y.
inline Quaternion Euler(float x, float y, float z) {
  return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles of a rotation, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
// Rotation whose +Z looks along forward with +Y as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
inline Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::lerp(a, glm::dot(a, b) < 0 ? -b : b, Mathf::Clamp01(t)));
}
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
}  // namespace Quat

}  // namespace qf

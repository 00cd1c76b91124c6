// Conversions between the engine's GLM types and Bullet's (internal to the physics module).
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace qf::bullet {

// Overloads differ only in argument type, so one name serves vectors and quaternions alike.
inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// GLM's constructor takes w first and Bullet's takes it last: the identity is (1, 0, 0, 0) here
// and (0, 0, 0, 1) there.
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(const Vector3& p, const Quaternion& q) {
  return btTransform(ToBt(glm::normalize(q)), ToBt(p));
}
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Also rejects a squared length of 1e-12 or less, a length up to about 1e-6, which is too short to
// normalize into a meaningful rotation.
inline bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) > 1e-12f;
}

}  // namespace qf::bullet

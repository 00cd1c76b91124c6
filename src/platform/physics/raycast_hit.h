// RaycastHit: the first surface a ray or a swept sphere met.
#pragma once

#include "platform/core/math.h"

namespace qf {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's attached body, null when static

  Transform* transform() const;
};

}  // namespace qf

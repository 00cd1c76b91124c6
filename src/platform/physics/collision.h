// Collision: what OnCollisionEnter/Stay/Exit receive, seen from the receiving object.
// The pointers are valid during the callback; keep a Ref to hold on to anything longer.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace qf {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};   // from the other collider toward this one
  float separation = 0.0f;  // negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  // The other collider and its attached body (null when it is static).
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  // Velocity of the other body relative to this one when the contact began (Enter) or at the
  // start of the last substep that touched (Stay): other − this. Its length is the speed of
  // the hit.
  Vector3 relativeVelocity{0.0f};
  // Total impulse the contact applied to this object during the fixed step (N·s).
  Vector3 impulse{0.0f};
  std::vector<ContactPoint> contacts;

  // The other body's object if it has a body, else the other collider's object.
  GameObject* gameObject() const;
  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace qf

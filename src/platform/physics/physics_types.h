// Small value types of the physics module: force modes, collision detection modes, the trigger
// rule of scene queries, axis locks and axis-aligned bounds.
#pragma once

#include "platform/core/math.h"

namespace qf {

// How AddForce / AddTorque treat their argument (Unity semantics):
// Force: mass-scaled, applied over the next fixed step (N).  Acceleration: applied over the next
// fixed step, ignores mass.  Impulse: mass-scaled, applied at once (N·s).  VelocityChange:
// applied at once, ignores mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Discrete: contacts found at the start of each substep only. Continuous and
// ContinuousSpeculative: a swept sphere stops a fast body at the first surface it would cross
// (Bullet has one continuous mode; both names map onto it).
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousSpeculative };

// Whether a scene query reports trigger colliders. UseGlobal follows
// PhysicsSettings::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Axis locks of a Rigidbody (bit flags, combine with |).
enum RigidbodyConstraints : unsigned {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Axis-aligned box in world space.
struct Bounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};  // half the size

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 d = glm::abs(o.center - center);
    Vector3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
};

}  // namespace qf

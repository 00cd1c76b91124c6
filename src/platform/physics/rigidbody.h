// Rigidbody: makes its object (with the colliders on it and on its children) a simulated body.
// Dynamic bodies are moved by the world and write their object's position and rotation after
// each fixed step; setting the Transform from game code teleports the body. Kinematic bodies
// follow their Transform (or MovePosition/MoveRotation): the world moves them smoothly across
// the step, so they push dynamic bodies (doors, platforms, rotors).
// Plain fields (mass, drag, ...) are read at every fixed step. Drag is applied once per fixed
// step as v ← v·max(0, 1 − drag·dt) (angularDrag likewise on the spin).
// All values may be used before the body is in a world; they are carried over when it joins.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_types.h"

namespace qf {

class PhysicsWorld;
struct BodyProxy;

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  float maxAngularVelocity = 7.0f;  // radians per second
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
  unsigned constraints = kConstraintsNone;  // RigidbodyConstraints flags

  bool isKinematic() const { return kinematic_; }
  // Switching either way clears the velocity and spin (a kinematic-and-back "stop").
  void SetKinematic(bool kinematic);

  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);
  // Velocity of the body at a world point (linear plus spin).
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

  // Sleep stops the body (zero velocity and spin) until something wakes it: a force, a new
  // velocity, a touch by a moving body, WakeUp. A still body falls asleep on its own after
  // PhysicsSettings::sleepTime.
  void Sleep();
  bool IsSleeping() const;
  void WakeUp();

  // Pose of the body (equal to its object's after each step).
  Vector3 position() const;
  Quaternion rotation() const;
  // Teleports the body and its object.
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  // Kinematic: moves there during the next step, pushing what is in the way.
  // Dynamic: teleports there at the next step.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct BodyProxy;

  PhysicsWorld* world_ = nullptr;
  uint64_t id_ = 0;
  BodyProxy* proxy_ = nullptr;

  bool kinematic_ = false;
  bool kindChanged_ = false;
  // State kept while the body is not in a world.
  Vector3 velocity_{0.0f};
  Vector3 angularVelocity_{0.0f};
  bool sleeping_ = false;
  // Force-mode inputs collected for the next fixed step.
  Vector3 force_{0.0f};         // N, mass-scaled
  Vector3 acceleration_{0.0f};  // units/s², mass-free
  Vector3 torque_{0.0f};        // N·m
  Vector3 angularAcceleration_{0.0f};
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vector3 movePosition_{0.0f};
  Quaternion moveRotation_{1, 0, 0, 0};
  float stillTime_ = 0.0f;
  bool wokenByUser_ = false;
};

}  // namespace qf

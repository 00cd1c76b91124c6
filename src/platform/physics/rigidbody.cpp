/*
 * Keeps a body's motion in one of two places: the Bullet body while a proxy exists, otherwise the
 * component's own fields, so most accessors branch on proxy_. Continuous forces and
 * MovePosition/MoveRotation targets are only stored for a later step, while impulses, velocity
 * changes and teleports act at once. Non-finite vectors and rotations are logged and dropped, and
 * velocity and force calls leave a kinematic body unchanged.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/physics/body_proxy.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"

namespace qf {

using bullet::FromBt;
using bullet::ToBt;

namespace {

bool CheckFinite(const Vector3& v, const char* what) {
  if (bullet::Finite(v)) return true;
  Debug::LogError(std::string("Rigidbody.") + what + ": the value is not a finite vector; ignored");
  return false;
}

// Guards the divisions by mass below: a zero, negative or non-finite mass counts as 1. An impulse
// of 6 thus adds a velocity of 3 at mass 2, and 6 at mass 0.
float SafeMass(float m) { return std::isfinite(m) && m > 0.0f ? m : 1.0f; }

}  // namespace

Rigidbody::~Rigidbody() {
  if (world_) world_->Unregister(this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(this)) w->Register(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Unregister(this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  velocity_ = angularVelocity_ = Vector3(0.0f);
  // Pending forces go as well, so nothing gathered in the old mode can act in the new one.
  force_ = acceleration_ = torque_ = angularAcceleration_ = Vector3(0.0f);
  sleeping_ = false;
  stillTime_ = 0.0f;
  if (proxy_) {
    btRigidBody* b = proxy_->body();
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
  }
  // The Bullet body keeps its old kind here; the flag and MarkDirty leave the switch to the world.
  kindChanged_ = true;
  if (world_) world_->MarkDirty();
}

Vector3 Rigidbody::velocity() const { return proxy_ ? FromBt(proxy_->body()->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!CheckFinite(v, "velocity") || kinematic_) return;
  if (proxy_) {
    btRigidBody* b = proxy_->body();
    b->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a Bullet body, so a sleeping one would stay put without
    // this. A zero velocity leaves it asleep.
    if (v != Vector3(0.0f)) b->activate(true);
  } else {
    velocity_ = v;
    if (v != Vector3(0.0f)) sleeping_ = false;
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return proxy_ ? FromBt(proxy_->body()->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!CheckFinite(w, "angularVelocity") || kinematic_) return;
  // Shortens the spin but keeps its axis: at the default limit of 7, (0, 14, 0) becomes (0, 7, 0).
  // A negative limit counts as 0.
  Vector3 clamped = Vec3::ClampMagnitude(w, std::max(0.0f, maxAngularVelocity));
  if (proxy_) {
    btRigidBody* b = proxy_->body();
    b->setAngularVelocity(ToBt(clamped));
    if (w != Vector3(0.0f)) b->activate(true);
  } else {
    angularVelocity_ = clamped;
    if (w != Vector3(0.0f)) sleeping_ = false;
  }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
  // A spin of (0, 0, 2) at an offset of (1, 0, 0) from the body adds (0, 2, 0) to the linear
  // velocity.
  return velocity() + glm::cross(angularVelocity(), p - position());
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  if (!CheckFinite(f, "AddForce") || kinematic_) return;
  switch (mode) {
    // Force and Acceleration add up over calls and are kept apart, because only the former depends
    // on mass.
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: acceleration_ += f; break;
    case ForceMode::Impulse:
      if (proxy_) proxy_->body()->applyCentralImpulse(ToBt(f));
      else velocity_ += f / SafeMass(mass);
      break;
    case ForceMode::VelocityChange:
      if (proxy_) {
        btRigidBody* b = proxy_->body();
        // The linear factor is applied by hand because setLinearVelocity ignores it, unlike
        // applyCentralImpulse; an axis with factor 0 gains no speed.
        b->setLinearVelocity(b->getLinearVelocity() + ToBt(f) * b->getLinearFactor());
      } else {
        velocity_ += f;
      }
      break;
  }
  if (f != Vector3(0.0f)) WakeUp();
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
  if (!CheckFinite(t, "AddTorque") || kinematic_) return;
  switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    case ForceMode::Acceleration: angularAcceleration_ += t; break;
    case ForceMode::Impulse:
      if (proxy_) proxy_->body()->applyTorqueImpulse(ToBt(t));
      else angularVelocity_ += t / SafeMass(mass);
      break;
    case ForceMode::VelocityChange:
      if (proxy_) {
        btRigidBody* b = proxy_->body();
        b->setAngularVelocity(b->getAngularVelocity() + ToBt(t) * b->getAngularFactor());
      } else {
        angularVelocity_ += t;
      }
      break;
  }
  if (t != Vector3(0.0f)) WakeUp();
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
  if (!CheckFinite(f, "AddForceAtPosition") || !CheckFinite(p, "AddForceAtPosition")) return;
  AddForce(f, mode);
  // The lever arm starts at position(): a force of (0, 3, 0) applied 2 units along x gives a
  // torque of (0, 0, 6). A force through that point gives none.
  AddTorque(glm::cross(p - position(), f), mode);
}

void Rigidbody::Sleep() {
  if (kinematic_) return;
  // Forces collected before the call must not set the body moving again at the next step.
  force_ = acceleration_ = torque_ = angularAcceleration_ = Vector3(0.0f);
  stillTime_ = 0.0f;
  if (proxy_) {
    SleepBody(proxy_->body());
  } else {
    velocity_ = angularVelocity_ = Vector3(0.0f);
    sleeping_ = true;
  }
}

bool Rigidbody::IsSleeping() const {
  if (kinematic_) return false;
  return proxy_ ? proxy_->body()->getActivationState() == ISLAND_SLEEPING : sleeping_;
}

void Rigidbody::WakeUp() {
  stillTime_ = 0.0f;
  if (kinematic_) return;
  if (proxy_) {
    // Has to come before activate, which changes the state this test reads. A body already awake
    // keeps its contacts.
    if (proxy_->body()->getActivationState() == ISLAND_SLEEPING && world_) world_->ForgetContacts(this);
    proxy_->body()->activate(true);
  } else {
    sleeping_ = false;
  }
}

Vector3 Rigidbody::position() const {
  return proxy_ ? FromBt(proxy_->body()->getWorldTransform().getOrigin()) : transform()->position();
}

Quaternion Rigidbody::rotation() const {
  return proxy_ ? FromBt(proxy_->body()->getWorldTransform().getRotation()) : transform()->rotation();
}

void Rigidbody::SetPosition(const Vector3& p) {
  if (!CheckFinite(p, "position")) return;
  transform()->SetPosition(p);
  if (proxy_) {
    btRigidBody* b = proxy_->body();
    btTransform t = b->getWorldTransform();
    t.setOrigin(ToBt(p));
    b->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation and world
    // transforms, so moving both keeps the teleport from counting as speed.
    b->setInterpolationWorldTransform(t);
    if (!kinematic_) b->activate(true);
    // Both ends of the kinematic move become the new pose, leaving no motion between them.
    proxy_->kinematicFrom = proxy_->kinematicTo = t;
  }
}

void Rigidbody::SetRotation(const Quaternion& q) {
  if (!bullet::Finite(q)) {
    Debug::LogError("Rigidbody.rotation: the value is not a finite rotation; ignored");
    return;
  }
  transform()->SetRotation(q);
  if (proxy_) {
    btRigidBody* b = proxy_->body();
    btTransform t = b->getWorldTransform();
    t.setRotation(ToBt(glm::normalize(q)));
    b->setWorldTransform(t);
    b->setInterpolationWorldTransform(t);
    if (!kinematic_) b->activate(true);
    proxy_->kinematicFrom = proxy_->kinematicTo = t;
  }
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!CheckFinite(p, "MovePosition")) return;
  // Only the last target set before it is used counts. Position and rotation have separate flags,
  // so either can be given alone.
  hasMovePosition_ = true;
  movePosition_ = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!bullet::Finite(q)) {
    Debug::LogError("Rigidbody.MoveRotation: the value is not a finite rotation; ignored");
    return;
  }
  hasMoveRotation_ = true;
  // A zero quaternion passes the finite check, and glm::normalize turns it into the identity.
  moveRotation_ = glm::normalize(q);
}

}  // namespace qf

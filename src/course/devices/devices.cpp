// Booster, portal and breaking glass: contact handling through the physics engine.
#include "course/devices/booster.h"
#include "course/devices/breaking_glass.h"
#include "course/devices/portal_script.h"

#include <sstream>

#if __has_include("platform/physics/physics.h")
#include "platform/physics/physics.h"
#define QF_COURSE_HAS_PHYSICS 1
#endif

namespace game {

void Booster::Reactivate() { IsActive = true; }

void Portal_Script::OnTriggerEnter(qf::Collider* other) {
#ifdef QF_COURSE_HAS_PHYSICS
  if (!other || !Pos || !other->gameObject()->CompareTag("Ball_1")) return;
  qf::Rigidbody* body = other->attachedRigidbody();
  // Teleport only: the body keeps its velocity and spin.
  if (body) body->SetPosition(Pos->position());
  else other->transform()->SetPosition(Pos->position());
#else
  (void)other;
#endif
}

void Booster::OnTriggerEnter(qf::Collider* other) {
#ifdef QF_COURSE_HAS_PHYSICS
  if (!IsActive || !other) return;
  qf::Rigidbody* body = other->attachedRigidbody();
  if (!body) return;
  IsActive = false;
  body->AddForce(transform()->forward() * Force, qf::ForceMode::VelocityChange);
  Invoke(&Booster::Reactivate, kRestSeconds);
#else
  (void)other;
#endif
}

void BreakingGlass::Start() {
  if (WholeGlass) WholeGlass->SetActive(true);
  if (ShatteredGlass) ShatteredGlass->SetActive(false);
}

void BreakingGlass::Hit(float relativeSpeed, float impulse) {
  std::ostringstream line;
  line << "Collided with force : " << relativeSpeed << " | impulse : " << impulse;
  qf::Debug::Log(line.str());
  if (relativeSpeed > kBreakSpeed) {
    if (ShatteredGlass) ShatteredGlass->SetActive(true);
    if (WholeGlass) WholeGlass->SetActive(false);
  }
}

void BreakingGlass::OnCollisionEnter(const qf::Collision& collision) {
#ifdef QF_COURSE_HAS_PHYSICS
  qf::GameObject* other = collision.gameObject();
  if (!other || !other->CompareTag("Ball_1")) return;
  Hit(qf::Vec3::Magnitude(collision.relativeVelocity), qf::Vec3::Magnitude(collision.impulse));
#else
  (void)collision;
#endif
}

}  // namespace game

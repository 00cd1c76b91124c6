// Booster, portal and breaking glass: contact handling through the physics engine.
#include "course/devices/booster.h"
#include "course/devices/breaking_glass.h"
#include "course/devices/portal_script.h"

#include <sstream>

#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace game {

// Handles the trigger and collision callbacks of three course devices. The booster and the portal
// act on the rigidbody attached to the other collider: one kicks it, the other moves it, falling
// back to the plain transform when there is no body. The booster also switches itself off and
// schedules Reactivate to come back. The glass passes contact speed to Hit, which swaps its two
// panes.
void Booster::Reactivate() { IsActive = true; }

void Portal_Script::OnTriggerEnter(qf::Collider* other) {
  if (!other || !Pos || !other->gameObject()->CompareTag("Ball_1")) return;
  qf::Rigidbody* body = other->attachedRigidbody();
  // Teleport only: the body keeps its velocity and spin.
  if (body) body->SetPosition(Pos->position());
  else other->transform()->SetPosition(Pos->position());
}

void Booster::OnTriggerEnter(qf::Collider* other) {
  if (!IsActive || !other) return;
  qf::Rigidbody* body = other->attachedRigidbody();
  if (!body) return;
  // Cleared only once a body is found, so a collider without one does not use up the pad; later
  // entries return early until Reactivate runs.
  IsActive = false;
  body->AddForce(transform()->forward() * Force, qf::ForceMode::VelocityChange);
  Invoke(&Booster::Reactivate, kRestSeconds);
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
  qf::GameObject* other = collision.gameObject();
  if (!other || !other->CompareTag("Ball_1")) return;
  Hit(qf::Vec3::Magnitude(collision.relativeVelocity), qf::Vec3::Magnitude(collision.impulse));
}

}  // namespace game

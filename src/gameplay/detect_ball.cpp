#include "gameplay/detect_ball.h"

#include "gameplay/input_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace game {
using namespace qf;

void Detect_Ball::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  // The player's ball carries "Ball_1"; "ball" is the marker's own name for it in older scenes.
  if (!go->CompareTag("ball") && !go->CompareTag("Ball_1")) return;
  Rigidbody* rb = RB.get();
  if (!rb) {
    rb = go->GetComponent<Rigidbody>();
    if (!rb) return;
    RB = rb;
  }
  RetainedForce = Vec3::Magnitude(rb->velocity());
  if (auto* sc = GetComponent<SphereCollider>()) sc->SetEnabled(false);
  rb->transform()->SetPosition(transform()->position());
  rb->SetVelocity(transform()->forward() * RetainedForce * Bounciness);
  if (IC) IC->guidedLineStatus = Input_Control::GuidedLine_Status::HideEntireSystem;
}

}  // namespace game

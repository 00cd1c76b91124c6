/*
 * Entry speed picks one of two paths, and each ends through a timer. A fast ball is frozen,
 * centred and kept in R until StopNow frees it; a slower one is pushed down, with MagnetActive set
 * until returnBounciness runs 0.15 s later. OnTriggerStay steers the ball between those events.
 */
#include "gameplay/magnet_hole_trigger.h"

#include "flow/ui_manager.h"
#include "gameplay/ball_body.h"

namespace game {
using namespace qf;

thread_local bool Magnet_Hole_Trigger::MagnetActive = false;

void Magnet_Hole_Trigger::Start() {
  if (GameObject* camUi = GameObject::FindWithTag("Cam_UI"))
    if (auto* um = camUi->GetComponent<UI_Manager>()) um->MHT = this;
}

Rigidbody* Magnet_Hole_Trigger::PlayerBody(Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Ball_1")) return nullptr;
  return other->gameObject()->GetComponent<Rigidbody>();
}

void Magnet_Hole_Trigger::OnTriggerEnter(Collider* other) {
  Rigidbody* rb = PlayerBody(other);
  if (!rb) return;
  if (Vec3::Magnitude(rb->velocity()) >= MaxVelocity) {
    FreezeBody(rb);
    rb->transform()->SetPosition(transform()->position());
    R = rb;
    Invoke(&Magnet_Hole_Trigger::StopNow, 0.01f);
    return;
  }
  // A second entry during a capture keeps the drag saved by the first.
  if (!MagnetActive) oldDrag = rb->drag;
  rb->useGravity = true;
  rb->AddForce(Vec3::Down() * Force, ForceMode::Impulse);
  MagnetActive = true;
  ball = other->gameObject();
  Invoke(&Magnet_Hole_Trigger::returnBounciness, 0.15f);
}

void Magnet_Hole_Trigger::OnTriggerStay(Collider* other) {
  Rigidbody* rb = PlayerBody(other);
  if (!rb || rb->isKinematic()) return;
  rb->useGravity = true;
  Vector3 v = rb->velocity();
  // Upward speed is reversed, not zeroed: 0.8 becomes -0.8, and -0.8 stays.
  v.y = -std::fabs(v.y);
  rb->SetVelocity(v);
  Vector3 toCentre = Vec3::Normalized(transform()->position() - rb->transform()->position());
  // Directly above the centre the two unit vectors add up to a force of 20; level with it, 10
  // pulls down and 10 sideways.
  rb->AddForce((Vec3::Down() + toCentre) * 10.0f, ForceMode::Force);
}

void Magnet_Hole_Trigger::StopNow() { ReleaseBody(R.get()); }

void Magnet_Hole_Trigger::returnBounciness() {
  if (ball)
    if (auto* rb = ball->GetComponent<Rigidbody>()) rb->drag = oldDrag;
  MagnetActive = false;
}

}  // namespace game

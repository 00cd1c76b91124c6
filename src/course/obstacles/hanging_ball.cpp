// Pendulum swings.
#include "course/obstacles/hanging_ball.h"

namespace game {

// Swings pendulums about local z: Update reads the angle signed (310 becomes -50), moves it toward
// TargetRotation and writes it back; HangingBall flips targets by timer, HangingBall2 on arrival.
float SignedLocalZ(const qf::Transform* t) {
  float z = t->localEulerAngles().z;
  return z > 180.0f ? z - 360.0f : z;
}

void SetLocalZ(qf::Transform* t, float z) {
  qf::Vector3 e = t->localEulerAngles();
  t->SetLocalEulerAngles({e.x, e.y, z});
}

void HangingBall::Start() {
  TargetRotation = LeftRotation;
  InvokeRepeating(&HangingBall::SwitchTarget, Delay, Delay);
}

void HangingBall::SwitchTarget() {
  TargetRotation = Direction == 0 ? RightRotation : LeftRotation;
  Direction = 1 - Direction;
}

void HangingBall::Update() {
  // Slows near the target: Speed 2 times a 0.02 s frame covers 4% of the angle left.
  SetLocalZ(transform(), qf::Mathf::LerpAngle(SignedLocalZ(transform()), TargetRotation, Speed * qf::Time::deltaTime()));
}

void HangingBall2::Start() { TargetRotation = LeftRotation; }

void HangingBall2::Update() {
  float z = qf::Mathf::MoveTowardsAngle(SignedLocalZ(transform()), TargetRotation, Speed * qf::Time::deltaTime());
  SetLocalZ(transform(), z);
  // Tests the computed z because an angle read back from the transform can carry rounding.
  if (qf::Mathf::DeltaAngle(z, TargetRotation) == 0.0f) {
    TargetRotation = Direction == 0 ? RightRotation : LeftRotation;
    Direction = 1 - Direction;
  }
}

}  // namespace game

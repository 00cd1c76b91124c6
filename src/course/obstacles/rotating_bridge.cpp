// RotatingBridge sequence: 90 at start, +90 after 0.5 s, +90 after Delay, and so on.
#include "course/obstacles/rotating_bridge.h"

namespace game {

namespace {
// Steps a target yaw by quarter turns on a timer while Update turns the plank after it;
// QuarterShort and QuarterLong schedule each other, and Next follows 360 with 90 because 360
// already stands for 0.
float Next(float target) { return target >= 360.0f ? 90.0f : target + 90.0f; }
}  // namespace

void RotatingBridge::Start() {
  TargetRot = 90.0f;
  Invoke(&RotatingBridge::QuarterShort, 0.5f);
}

void RotatingBridge::QuarterShort() {
  TargetRot = Next(TargetRot);
  Invoke(&RotatingBridge::QuarterLong, Delay);
}

void RotatingBridge::QuarterLong() {
  TargetRot = Next(TargetRot);
  Invoke(&RotatingBridge::QuarterShort, 0.5f);
}

void RotatingBridge::Update() {
  if (!Bridge) return;
  qf::Vector3 e = Bridge->localEulerAngles();
  // Takes the shorter way round, so 270 to 360 crosses the wrap forward; a lag over 180 degrees
  // would reverse the turn.
  e.y = qf::Mathf::MoveTowardsAngle(e.y, TargetRot, Speed * qf::Time::deltaTime());
  Bridge->SetLocalEulerAngles(e);
}

}  // namespace game

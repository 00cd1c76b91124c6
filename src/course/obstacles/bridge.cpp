// Bridge phases.
#include "course/obstacles/bridge.h"

#include "course/obstacles/hanging_ball.h"

namespace game {

// Turns Obj at a steady rate toward the pose State picks; Open and Close each schedule the other
// through Invoke, so the cycle repeats whether or not Obj has arrived.
void Bridge::Start() {
  Open();
  State = 0;
}

void Bridge::Open() {
  State = 1;
  Invoke(&Bridge::Close, DurationOpen);
}

void Bridge::Close() {
  State = 0;
  Invoke(&Bridge::Open, DurationClose);
}

void Bridge::Update() {
  qf::Transform* target = State == 1 ? StateOpen.get() : StateClose.get();
  if (!Obj || !target) return;
  float z = qf::Mathf::MoveTowardsAngle(SignedLocalZ(Obj.get()), SignedLocalZ(target), Speed * qf::Time::deltaTime());
  SetLocalZ(Obj.get(), z);
}

}  // namespace game

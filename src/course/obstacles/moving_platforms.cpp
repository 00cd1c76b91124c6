// MovingPlatforms state chain.
#include "course/obstacles/moving_platforms.h"

namespace game {

// Runs a timer chain without an end: DefaultState schedules NextFromDefault, which picks LeftState
// or RightState by Count, and both schedule DefaultState again. Update only slides the platforms
// toward the targets the chain has set.
void MovingPlatforms::Start() {
  State_1 = State_2 = 0;
  Count = -1;
  DefaultState();
}

void MovingPlatforms::DefaultState() {
  State_1 = State_2 = 0;
  Invoke(&MovingPlatforms::NextFromDefault, DelayDefault);
}

void MovingPlatforms::NextFromDefault() {
  if (Count == -1) LeftState();
  else RightState();
}

void MovingPlatforms::LeftState() {
  // Prepares the next round: with 1 here, NextFromDefault picks RightState.
  Count = 1;
  State_1 = -1;
  State_2 = 1;
  Invoke(&MovingPlatforms::DefaultState, DelayState);
}

void MovingPlatforms::RightState() {
  Count = -1;
  State_1 = 1;
  State_2 = -1;
  Invoke(&MovingPlatforms::DefaultState, DelayState);
}

float MovingPlatforms::TargetOf(int state) const { return state < 0 ? X_Left : (state > 0 ? X_Right : X_Default); }

void MovingPlatforms::Step(qf::Transform* t, int state) {
  if (!t) return;
  // By default 0.9 at 1.5 per second takes 0.6 s of the 1.5 s delay.
  t->localPosition.x = qf::Mathf::MoveTowards(t->localPosition.x, TargetOf(state), Speed * qf::Time::deltaTime());
}

void MovingPlatforms::Update() {
  Step(Platform1.get(), State_1);
  Step(Platform2.get(), State_2);
}

}  // namespace game

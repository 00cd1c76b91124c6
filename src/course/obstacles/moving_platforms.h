// MovingPlatforms: two platforms over a gap that meet in the middle, part one way, meet again and
// part the other way. States: -1 heads for X_Left, 0 for X_Default, 1 for X_Right; Count says
// which side comes next. A target change does not wait for the platforms to arrive.
#pragma once

#include "platform/core/core.h"

namespace game {

class MovingPlatforms : public qf::Component {
 public:
  qf::Ref<qf::Transform> Platform1, Platform2;
  float X_Default = 0.0f, X_Left = -0.9f, X_Right = 0.9f;
  float Speed = 1.5f;
  float DelayDefault = 1.5f, DelayState = 1.5f;
  int State_1 = 0, State_2 = 0;
  int Count = -1;

  void Start() override;
  void Update() override;
  void DefaultState();
  void LeftState();
  void RightState();

 private:
  void NextFromDefault();
  float TargetOf(int state) const;
  void Step(qf::Transform* t, int state);
};

}  // namespace game

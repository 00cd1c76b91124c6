// Pendulums. HangingBall eases its local z angle toward the target and switches the target on
// a fixed beat of Delay seconds; HangingBall2 moves at a constant Speed and turns back the moment
// it arrives (no pause). Both start toward LeftRotation.
#pragma once

#include "platform/core/core.h"

namespace game {

class HangingBall : public qf::Component {
 public:
  float LeftRotation = -50.0f;
  float RightRotation = 50.0f;
  float Speed = 2.0f;
  float Delay = 1.5f;
  int Direction = 0;
  float TargetRotation = 0.0f;

  void Start() override;
  void Update() override;
  void SwitchTarget();
};

class HangingBall2 : public qf::Component {
 public:
  float LeftRotation = -50.0f;
  float RightRotation = 50.0f;
  float Speed = 60.0f;
  float Delay = 0.0f;  // not used
  int Direction = 0;
  float TargetRotation = 0.0f;

  void Start() override;
  void Update() override;
};

// The local z angle as a signed value in (-180, 180].
float SignedLocalZ(const qf::Transform* t);
void SetLocalZ(qf::Transform* t, float z);

}  // namespace game

// Detect_Ball: on the aim line's contact marker. When the ball (tag "ball" or the player's
// "Ball_1") reaches the marker's trigger, the ball leaves from the marker along the predicted
// reflected direction at its arrival speed times Bounciness, and the redirect is disarmed.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Rigidbody;
}

namespace game {

class Input_Control;

class Detect_Ball : public qf::Component {
 public:
  qf::Ref<qf::Rigidbody> RB;
  float RetainedForce = 0.0f;
  qf::Ref<Input_Control> IC;
  float Bounciness = 0.8f;

  void OnTriggerEnter(qf::Collider* other) override;
};

}  // namespace game

// Powerup_Jump_InUse: a running jump power-up. Once per shot, a tap on the touch area while the
// ball rolls throws it upward by JumpForce (a velocity change). Runs for MaxTime seconds from
// StartJump, which takes one jump from the stock. The time stands still while the power-up popup
// is open; when it runs out the kind leaves its slot.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Rigidbody;
class Image;
}  // namespace qf

namespace game {

class PowerUp_Controller;
class Powerup_Jump_Selection;

class Powerup_Jump_InUse : public qf::Component {
 public:
  qf::Ref<PowerUp_Controller> PC;
  // The kind's button in the popup (its state, MaxTime and flags); without one, a start needs only stock.
  qf::Ref<Powerup_Jump_Selection> PJS;
  float T = 0.0f;
  float MaxTime = 30.0f;
  bool isActive = false;
  bool hasNoted = true;
  qf::Ref<qf::Image> ImOutline;
  int JumpDuration = 0;
  qf::Ref<qf::GameObject> SwipeTouch;
  qf::Ref<qf::Rigidbody> Ball;
  qf::Ref<qf::GameObject> HandAnimation;
  float JumpForce = 4.0f;
  bool AllowedJump = true;

  void Update() override;
  void StartJump();
  void CheckForJump();
  void AllowJumpAgain() { AllowedJump = true; }
};

}  // namespace game

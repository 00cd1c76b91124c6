// Powerup_Stop_InUse: a running stop power-up. Every tap on the touch area halts the rolling ball
// (kinematic and straight back, which clears its velocity and spin); AllowedStop only decides
// whether the tap hint shows. Runs for MaxTime seconds from StartStop (not while the power-up popup
// is open); then the kind leaves its slot.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Rigidbody;
class Image;
}  // namespace qf

namespace game {

class PowerUp_Controller;
class Powerup_Stop_Selection;

class Powerup_Stop_InUse : public qf::Component {
 public:
  qf::Ref<PowerUp_Controller> PC;
  // The kind's button in the popup (its state, MaxTime and flags); without one, a start needs only stock.
  qf::Ref<Powerup_Stop_Selection> PJS;
  float T = 0.0f;
  float MaxTime = 30.0f;
  bool isActive = false;
  bool hasNoted = true;
  qf::Ref<qf::Image> ImOutline;
  int StopDuration = 0;
  qf::Ref<qf::GameObject> SwipeTouch;
  qf::Ref<qf::Rigidbody> Ball;
  qf::Ref<qf::GameObject> HandAnimation;
  bool AllowedStop = true;

  void Update() override;
  void StartStop();
  void CheckForStop();
};

}  // namespace game

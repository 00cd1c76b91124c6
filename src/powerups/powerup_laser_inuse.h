// Powerup_Laser_InUse: a running aim laser. Switches the shot controller's aim line on for
// MaxTime seconds; its time stands still while the power-up popup is open and once the level has
// ended. StartLaser takes one laser from the stock.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Image;
}

namespace game {

class PowerUp_Controller;
class Powerup_Laser_Selection;

class Input_Control;

class Powerup_Laser_InUse : public qf::Component {
 public:
  qf::Ref<PowerUp_Controller> PC;
  // The kind's button in the popup (its state, MaxTime and flags); without one, a start needs only stock.
  qf::Ref<Powerup_Laser_Selection> PLS;
  float T = 0.0f;
  float MaxTime = 30.0f;
  bool isActive = false;
  bool hasNoted = true;
  qf::Ref<qf::Image> ImOutline;
  int LaserDuration = 0;
  qf::Ref<Input_Control> IC;

  void Update() override;
  void StartLaser();
};

}  // namespace game

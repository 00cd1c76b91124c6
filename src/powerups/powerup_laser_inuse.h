// Powerup_Laser_InUse: a running aim laser. Switches the shot controller's aim line on for
// MaxTime seconds; its time stands still once the level has ended.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Image;
}

namespace game {

class Input_Control;

class Powerup_Laser_InUse : public qf::Component {
 public:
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

// Set_Cam_Angle: turns its object to the yaw of the "Points" triggers it passes; the trigger
// named "0000" also hands over its whole rotation. Set_Default_Angle restores the default pitch.
#pragma once

#include "platform/core/core.h"

namespace game {

class Set_Cam_Angle : public qf::Component {
 public:
  float Speed = 100.0f;
  float Default_X = 25.0f;
  qf::Vector3 Target_Euler{25.0f, 0.0f, 0.0f};

  void OnTriggerEnter(qf::Collider* other) override;
  void Set_Default_Angle();
};

}  // namespace game

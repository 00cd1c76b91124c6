// Camera_Rotation: a turntable; every frame the object's yaw grows by Speed degrees per second.
#pragma once

#include "platform/core/core.h"

namespace game {

class Camera_Rotation : public qf::Component {
 public:
  float Speed = 10.0f;
  void Update() override;
};

}  // namespace game

// Ball_Vector: keeps the BallVector object on the aim pivot's position with the pivot's yaw and
// no pitch or roll, so its forward axis is the horizontal shot direction.
#pragma once

#include "platform/core/core.h"

namespace game {

class Ball_Vector : public qf::Component {
 public:
  qf::Ref<qf::Transform> Pivot;

  void LateUpdate() override;
  // Also run before a strike reads the direction.
  void Follow();
};

}  // namespace game

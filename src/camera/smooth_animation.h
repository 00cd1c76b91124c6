// Smooth_Animation: a chase camera. After all per-frame work it eases its yaw and height toward the
// target's, stands `distance` behind the target along that yaw and looks at it.
#pragma once

#include "platform/core/core.h"

namespace game {

class Smooth_Animation : public qf::Component {
 public:
  qf::Ref<qf::Transform> target;
  float distance = 10.0f;
  float height = 5.0f;
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;

  void LateUpdate() override;
};

}  // namespace game

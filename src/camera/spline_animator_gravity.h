// SplineAnimatorGravity: pulls its rigid body toward the nearest point of a spline with an
// inverse-square force (gravityConstant × mass / distance²).
#pragma once

#include "platform/core/core.h"
#include "platform/spline/spline.h"

namespace game {

class SplineAnimatorGravity : public qf::Component {
 public:
  qf::Ref<qf::Spline> spline;
  float gravityConstant = 9.81f;
  int iterations = 5;

  void FixedUpdate() override;
};

}  // namespace game

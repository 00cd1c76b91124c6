// SplineAnimatorCamera: rides one unit above the course path (the spline on the object tagged
// "Camera_Path") and looks ahead along it by targetOffSet.
#pragma once

#include "platform/core/core.h"
#include "platform/spline/spline_animator.h"

namespace game {

class SplineAnimatorCamera : public qf::Component {
 public:
  qf::Ref<qf::Spline> spline;
  float speed = 1.0f;
  float targetOffSet = 0.05f;
  qf::SplineWrapMode wrapMode = qf::SplineWrapMode::Clamp;
  float passedTime = 0.0f;

  void Awake() override;
  void Update() override;
};

}  // namespace game

// SplineAnimator: moves its object along a Spline. Every physics step passedTime += dt * speed;
// the object takes the spline's point and orientation at WrapSplineParameter(passedTime +
// offSet * dt, wrapMode).
#pragma once

#include "platform/core/core.h"
#include "platform/spline/spline.h"

namespace qf {

// How a parameter outside [0, 1] is brought back. Values follow the usual engine numbering:
// Clamp and Once are the same mode.
enum class SplineWrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// Default or Loop: v modulo 1; Once/Clamp or ClampForever: clamped to [0, 1]; PingPong: bounced
// between 0 and 1; any other value: v unchanged.
float WrapSplineParameter(float v, SplineWrapMode mode);

class SplineAnimator : public Component {
 public:
  Ref<Spline> spline;
  float speed = 1.0f;
  float offSet = 0.0f;
  SplineWrapMode wrapMode = SplineWrapMode::Clamp;
  float passedTime = 0.0f;

  void FixedUpdate() override;
};

}  // namespace qf

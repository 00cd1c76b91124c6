// SplineAnimator stepping and parameter wrapping.
#include "platform/spline/spline_animator.h"

#include <cmath>

namespace qf {

float WrapSplineParameter(float v, SplineWrapMode mode) {
  switch (mode) {
    case SplineWrapMode::Default:
    case SplineWrapMode::Loop:
      // The floor keeps negative values in range: -0.25 gives 0.75, while exactly 1 wraps to 0.
      return v - std::floor(v);
    case SplineWrapMode::Once:
    case SplineWrapMode::ClampForever:
      return Mathf::Clamp01(v);
    case SplineWrapMode::PingPong:
      return Mathf::PingPong(v, 1.0f);
  }
  return v;
}

void SplineAnimator::FixedUpdate() {
  Spline* s = spline.get();
  if (!s) return;
  float dt = Time::deltaTime();
  passedTime += dt * speed;
  // passedTime itself stays unwrapped. offSet counts in steps of dt, not in curve parameter: 5 at
  // a dt of 0.02 shifts by 0.1.
  float t = WrapSplineParameter(passedTime + offSet * dt, wrapMode);
  transform()->SetPosition(s->GetPoint(t));
  transform()->SetRotation(s->GetOrientation(t));
}

}  // namespace qf

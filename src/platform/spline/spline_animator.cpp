// SplineAnimator stepping and parameter wrapping.
#include "platform/spline/spline_animator.h"

#include <cmath>

namespace qf {

float WrapSplineParameter(float v, WrapMode mode) {
  switch (mode) {
    case WrapMode::Default:
    case WrapMode::Loop:
      return v - std::floor(v);
    case WrapMode::Once:
    case WrapMode::ClampForever:
      return Mathf::Clamp01(v);
    case WrapMode::PingPong:
      return Mathf::PingPong(v, 1.0f);
  }
  return v;
}

void SplineAnimator::FixedUpdate() {
  Spline* s = spline.get();
  if (!s) return;
  float dt = Time::deltaTime();
  passedTime += dt * speed;
  float t = WrapSplineParameter(passedTime + offSet * dt, wrapMode);
  transform()->SetPosition(s->GetPoint(t));
  transform()->SetRotation(s->GetOrientation(t));
}

}  // namespace qf

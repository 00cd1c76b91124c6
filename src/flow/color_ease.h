// Small colour helpers shared by the interface effects.
#pragma once

#include "platform/core/math.h"

namespace game {

inline qf::Color LerpColor(const qf::Color& a, const qf::Color& b, float t) {
  t = qf::Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace game

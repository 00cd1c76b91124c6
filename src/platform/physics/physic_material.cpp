#include "platform/physics/physic_material.h"

#include <algorithm>
#include <cmath>

namespace qf {

float CombineMaterialValue(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
  switch (std::max(ma, mb)) {
    case PhysicMaterialCombine::Average: return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  return 0.5f * (a + b);
}

MaterialValues MaterialValues::Of(const PhysicMaterial* m) {
  MaterialValues v;
  if (!m) return v;
  auto finite = [](float x, float fallback) { return std::isfinite(x) ? std::max(0.0f, x) : fallback; };
  v.friction = finite(m->dynamicFriction, 0.6f);
  v.bounciness = std::clamp(finite(m->bounciness, 0.0f), 0.0f, 1.0f);
  v.rollingFriction = finite(m->rollingFriction, 0.0f);
  v.frictionCombine = m->frictionCombine;
  v.bounceCombine = m->bounceCombine;
  return v;
}

float PhysicMaterial::CombineFriction(const PhysicMaterial* a, const PhysicMaterial* b) {
  MaterialValues x = MaterialValues::Of(a), y = MaterialValues::Of(b);
  return CombineMaterialValue(x.friction, y.friction, x.frictionCombine, y.frictionCombine);
}
float PhysicMaterial::CombineBounciness(const PhysicMaterial* a, const PhysicMaterial* b) {
  MaterialValues x = MaterialValues::Of(a), y = MaterialValues::Of(b);
  return CombineMaterialValue(x.bounciness, y.bounciness, x.bounceCombine, y.bounceCombine);
}
float PhysicMaterial::CombineRolling(const PhysicMaterial* a, const PhysicMaterial* b) {
  return MaterialValues::Of(a).rollingFriction + MaterialValues::Of(b).rollingFriction;
}

}  // namespace qf

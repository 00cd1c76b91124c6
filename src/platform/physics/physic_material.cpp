/*
 * Boils the surface values of two touching materials down to one friction, one bounciness and one
 * rolling value, passing both through MaterialValues::Of first so that null, negative and
 * non-finite inputs are settled before they are combined.
 */
#include "platform/physics/physic_material.h"

#include <algorithm>
#include <cmath>

namespace qf {

float CombineMaterialValue(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
  // Average against Multiply gives Multiply, so 0.6 and 0.5 combine to 0.3, not 0.55.
  switch (std::max(ma, mb)) {
    case PhysicMaterialCombine::Average: return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  // Reached only when the mode is outside the enum; it then acts as Average.
  return 0.5f * (a + b);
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

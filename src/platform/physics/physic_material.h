// PhysicMaterial: surface values shared by colliders (std::shared_ptr) — friction, bounciness
// and rolling resistance, and how two touching materials combine.
// Bullet has one friction coefficient per contact: dynamicFriction is used both sliding and at
// rest; staticFriction is kept for content and not simulated.
// rollingFriction is a rolling-resistance coefficient: a rolling ball on a surface with
// coefficient c slows by about (5/7)·c·g, whatever its size. The two materials' values add up.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace qf {

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

class PhysicMaterial {
 public:
  PhysicMaterial() = default;
  explicit PhysicMaterial(std::string n) : name(std::move(n)) {}

  std::string name;
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  float rollingFriction = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  // Combined values of a contact between materials a and b (either may be null: the defaults).
  // When the two combine modes differ, the one listed later in PhysicMaterialCombine wins.
  static float CombineFriction(const PhysicMaterial* a, const PhysicMaterial* b);
  static float CombineBounciness(const PhysicMaterial* a, const PhysicMaterial* b);
  static float CombineRolling(const PhysicMaterial* a, const PhysicMaterial* b);
};

// The values the contact callback reads: a snapshot of one collider's material.
struct MaterialValues {
  float friction = 0.6f;
  float bounciness = 0.0f;
  float rollingFriction = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  // Inline: the world takes every collider's snapshot every step.
  static MaterialValues Of(const PhysicMaterial* m) {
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
  bool operator==(const MaterialValues&) const = default;
};

float CombineMaterialValue(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb);

}  // namespace qf

// SphereCollider: a ball of the given radius around center (object space). Scaled by the
// largest axis of the object's lossy scale.
#pragma once

#include "platform/physics/collider.h"

namespace qf {

class SphereCollider : public Collider {
 public:
  Vector3 center{0.0f};
  float radius = 0.5f;

  ColliderShapeDesc shapeDesc() const final {
    ColliderShapeDesc d;
    d.type = ColliderShapeType::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
  }
  bool ShapeStillIs(const ColliderShapeDesc& built) const final {
    return built.type == ColliderShapeType::Sphere && built.center == center && built.radius == radius;
  }
};

}  // namespace qf

// CapsuleCollider: a capsule of total height `height` (caps included) and radius `radius` along
// the object's X (direction 0), Y (1) or Z (2) axis, around center.
#pragma once

#include "platform/physics/collider.h"

namespace qf {

class CapsuleCollider : public Collider {
 public:
  Vector3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ColliderShapeDesc shapeDesc() const final {
    ColliderShapeDesc d;
    d.type = ColliderShapeType::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
  }
  bool ShapeStillIs(const ColliderShapeDesc& built) const final {
    return built.type == ColliderShapeType::Capsule && built.center == center && built.radius == radius &&
           built.height == height && built.direction == direction;
  }
};

}  // namespace qf

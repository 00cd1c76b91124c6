// BoxCollider: a box of the given full size around center (object space), scaled per axis.
#pragma once

#include "platform/physics/collider.h"

namespace qf {

class BoxCollider : public Collider {
 public:
  Vector3 center{0.0f};
  Vector3 size{1.0f};

  ColliderShapeDesc shapeDesc() const final {
    ColliderShapeDesc d;
    d.type = ColliderShapeType::Box;
    d.center = center;
    d.size = size;
    return d;
  }
  bool ShapeStillIs(const ColliderShapeDesc& built) const final {
    return built.type == ColliderShapeType::Box && built.center == center && built.size == size;
  }
};

}  // namespace qf

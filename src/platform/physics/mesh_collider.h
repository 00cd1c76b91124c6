// MeshCollider: a triangle mesh (sharedMesh, in object space). Static and kinematic mesh
// colliders collide with the exact triangles; Bullet's internal edge information is built with
// the mesh so that a ball rolls over the seams between triangles without bumping. A mesh on a
// moving (dynamic) body collides as its convex hull.
// Cooking (bit flags): kCleanMesh drops degenerate and duplicate triangles; kWeldColocatedVertices
// merges vertices that share a position, so neighbouring triangles share edges. Cooked meshes
// are cached per world: colliders sharing one mesh (and scale and options) share the cooking.
#pragma once

#include "platform/physics/collider.h"

namespace qf {

class MeshCollider : public Collider {
 public:
  enum CookingOptions : unsigned {
    kCookNone = 0,
    kCleanMesh = 1u << 0,
    kWeldColocatedVertices = 1u << 1,
    kCookDefault = kCleanMesh | kWeldColocatedVertices,
  };

  std::shared_ptr<MeshData> sharedMesh;
  unsigned cookingOptions = kCookDefault;

  ColliderShapeDesc shapeDesc() const final {
    ColliderShapeDesc d;
    d.type = ColliderShapeType::Mesh;
    d.mesh = sharedMesh;
    d.cooking = cookingOptions;
    return d;
  }
  bool ShapeStillIs(const ColliderShapeDesc& built) const final {
    return built.type == ColliderShapeType::Mesh && built.mesh == sharedMesh && built.cooking == cookingOptions;
  }
};

}  // namespace qf

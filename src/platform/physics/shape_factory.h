// Builds the Bullet shape of one collider from its description and lossy scale (internal to
// the physics module). Bad values (negative, zero or non-finite sizes) are clamped to a tiny
// valid shape and reported through `problem`.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>

#include "platform/physics/collider.h"
#include "platform/physics/mesh_cooking.h"

namespace qf {

struct BuiltShape {
  std::unique_ptr<btCollisionShape> owned;  // null when the shape is the cooked mesh's
  btCollisionShape* shape = nullptr;        // null: nothing to collide with (empty mesh)
  std::shared_ptr<CookedMesh> mesh;
  Vector3 offset{0.0f};  // scaled centre, in the collider object's frame
  float rollRadius = 0.0f;
  float innerRadius = 0.0f;
  std::string problem;
};

// movingBody: the collider belongs to a dynamic body, so a mesh becomes its convex hull.
BuiltShape BuildColliderShape(const ColliderShapeDesc& desc, const Vector3& scale, bool movingBody,
                              MeshCookCache& cache);

}  // namespace qf

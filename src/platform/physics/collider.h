// Collider: the base of every collision shape component. A collider with a Rigidbody on its own
// object or on a parent is part of that body (several colliders make one compound body); one
// without is static, and a static collider whose transform changes is moved with it (and pushes
// what it meets, like a kinematic body). Colliders take their object's lossy scale.
// isTrigger turns the collider into a volume that reports OnTriggerEnter/Stay/Exit instead of
// colliding. Disabling the component (SetEnabled(false)) or its object takes it out of the world.
// Shape fields may be changed at any time; the world rebuilds the shape at the next step.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/mesh_data.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/physics_types.h"

namespace qf {

class PhysicsWorld;
class Rigidbody;
struct BodyProxy;

enum class ColliderShapeType { Sphere, Box, Capsule, Mesh };

// Everything a shape is built from, in the collider's own (unscaled) space.
struct ColliderShapeDesc {
  ColliderShapeType type = ColliderShapeType::Sphere;
  Vector3 center{0.0f};
  float radius = 0.0f;
  Vector3 size{0.0f};
  float height = 0.0f;
  int direction = 1;  // capsule axis: 0 X, 1 Y, 2 Z
  std::shared_ptr<MeshData> mesh;
  unsigned cooking = 0;
  bool operator==(const ColliderShapeDesc&) const = default;
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;
  std::shared_ptr<PhysicMaterial> sharedMaterial;

  // The body this collider belongs to, or null when it is static.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider (from the built shape; computed from the fields if
  // the collider is not in a world).
  Bounds bounds() const;
  // True while the collider takes part in a world.
  bool inWorld() const { return world_ != nullptr; }

  virtual ColliderShapeDesc shapeDesc() const = 0;
  // True when shapeDesc() would give `built` again, where `built` came from this collider's own
  // shapeDesc() (so the fields its shape does not set hold what shapeDesc leaves in them). The
  // world asks every step; the shapes compare their fields in place.
  virtual bool ShapeStillIs(const ColliderShapeDesc& built) const { return built == shapeDesc(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct BodyProxy;
  PhysicsWorld* world_ = nullptr;
  uint64_t id_ = 0;
  BodyProxy* proxy_ = nullptr;
  int child_ = 0;
};

}  // namespace qf

// BodyProxy: one Bullet collision object and the colliders it stands for (internal to the
// physics module). Its address is the object's user pointer, which the broadphase filter and
// the contact callback read; everything they read is plain data kept here.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_cooking.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/transform_watch.h"

namespace qf {

class Rigidbody;
class PhysicsWorld;

struct ProxyChild {
  Collider* collider = nullptr;
  ColliderShapeDesc desc;  // as built
  Vector3 scale{1.0f};     // lossy scale as built
  Vector3 relPosition{0.0f};  // object pose relative to the body's object (body children)
  Quaternion relRotation{1, 0, 0, 0};
  MaterialValues material;
  float rollRadius = 0.0f;   // lever arm of rolling resistance (sphere and capsule radius)
  float innerRadius = 0.0f;  // radius used for continuous detection
  // The collider's transform chain as it was when last found up to date, the body that owned it
  // then and the owners' epoch then: while all three hold, only its shape fields can have changed.
  TransformWatch::Chain chain;
  Rigidbody* stampedOwner = nullptr;
  uint64_t stampedBodies = 0;
  uint64_t stampId = 0;      // which stamp it is (0: none yet)
  uint64_t checkedPass = 0;  // the world's last Refresh that found the chain as stamped
};

struct BodyProxy {
  enum class Kind { Static, Body, Trigger };

  Kind kind = Kind::Static;
  PhysicsWorld* world = nullptr;
  Rigidbody* rigidbody = nullptr;  // Body: its owner. Trigger: the body it rides on, if any.
  std::vector<ProxyChild> children;
  bool compound = false;
  bool meshChild = false;  // a body with a mesh among its colliders (built convex or concave by its kind)
  int layer = 0;

  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // owned shapes (children first, top last)
  std::vector<std::shared_ptr<CookedMesh>> meshes;
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCollisionObject> object;  // btRigidBody for Static and Body
  btVector3 localInertia{1, 1, 1};            // inertia of unit mass
  float builtMass = 0.0f;
  float innerRadius = 0.0f;
  bool inWorld = false;

  // Pose bookkeeping: the object pose last read or written (without the shape centre), and for
  // bodies the Bullet pose last written to the object.
  Vector3 position{0.0f};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 bodyPosition{0.0f};
  Quaternion bodyRotation{1, 0, 0, 0};
  btTransform shapeOffset = btTransform::getIdentity();  // object pose → collision object pose
  btTransform kinematicFrom = btTransform::getIdentity();
  btTransform kinematicTo = btTransform::getIdentity();
  bool kinematicMoving = false;
  bool movedStatic = false;  // a static collider that has moved: simulated as kinematic from then on
  uint64_t poseStampId = 0;  // statics and free triggers: the child's stamp `position` was last read under

  // Per-substep scratch.
  btVector3 preVelocity{0, 0, 0};
  btTransform prePose = btTransform::getIdentity();
  bool preSleeping = false;
  bool realTouch = false;

  btRigidBody* body() const { return btRigidBody::upcast(object.get()); }
  bool isTrigger() const { return kind == Kind::Trigger; }
  // A body the solver moves (dynamic, not kinematic).
  bool isDynamic() const;
  bool isKinematicLike() const;  // kinematic body or moved static collider
  Collider* ColliderAt(int childIndex) const {
    if (children.empty()) return nullptr;
    if (compound && childIndex >= 0 && childIndex < static_cast<int>(children.size())) return children[childIndex].collider;
    return children[0].collider;
  }
  const ProxyChild* ChildAt(int childIndex) const {
    if (children.empty()) return nullptr;
    if (compound && childIndex >= 0 && childIndex < static_cast<int>(children.size())) return &children[childIndex];
    return &children[0];
  }
  static BodyProxy* Of(const btCollisionObject* o) { return o ? static_cast<BodyProxy*>(o->getUserPointer()) : nullptr; }
};

}  // namespace qf

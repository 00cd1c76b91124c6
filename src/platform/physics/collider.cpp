/*
 * Registers a collider with its physics world when enabled, unregisters it when disabled or
 * destroyed, and answers which body it belongs to and what space it fills. Both queries prefer the
 * proxy and fall back to the object hierarchy or the shape fields when there is none. The world
 * link, proxy and child index are only read here.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/body_proxy.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace qf {

Collider::~Collider() {
  if (world_) world_->Unregister(this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(this)) w->Register(this);
}

void Collider::OnDisable() {
  if (world_) world_->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // A proxy's answer is final even when null, so the parents are not searched again for a static
  // collider.
  if (proxy_) return proxy_->rigidbody;
  return GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
  btVector3 lo, hi;
  if (proxy_ && proxy_->object) {
    const btTransform& w = proxy_->object->getWorldTransform();
    if (proxy_->compound) {
      auto* compound = static_cast<const btCompoundShape*>(proxy_->shape);
      // The child's own offset applies first, then the pose of the whole compound.
      compound->getChildShape(child_)->getAabb(w * compound->getChildTransform(child_), lo, hi);
    } else {
      proxy_->shape->getAabb(w, lo, hi);
    }
  } else {
    // Not in a world: a box from the fields (the shape's centre and a generous size).
    ColliderShapeDesc d = shapeDesc();
    Vector3 s = glm::abs(transform()->lossyScale());
    float m = std::max({s.x, s.y, s.z});
    Vector3 c = transform()->TransformPoint(d.center);
    Vector3 e(0.0f);
    switch (d.type) {
      case ColliderShapeType::Sphere: e = Vector3(d.radius * m); break;
      // Half the scaled diagonal on every axis covers the box in any rotation: size (2, 2, 1) at
      // scale 1 has length 3, so e is 1.5 each way.
      case ColliderShapeType::Box: e = Vector3(glm::length(d.size * s) * 0.5f); break;
      case ColliderShapeType::Capsule: e = Vector3(std::max(d.radius, d.height * 0.5f) * m); break;
      case ColliderShapeType::Mesh:
        if (d.mesh && !d.mesh->positions.empty()) {
          Vector3 a(1e30f), b(-1e30f);
          for (const Vector3& p : d.mesh->positions) {
            Vector3 wp = transform()->TransformPoint(p);
            a = glm::min(a, wp);
            b = glm::max(b, wp);
          }
          return Bounds{(a + b) * 0.5f, (b - a) * 0.5f};
        }
        // A mesh without vertices gives a box of zero size at the object's position.
        c = transform()->position();
        break;
    }
    return Bounds{c, glm::abs(e)};
  }
  Vector3 a = bullet::FromBt(lo), b = bullet::FromBt(hi);
  return Bounds{(a + b) * 0.5f, (b - a) * 0.5f};
}

}  // namespace qf

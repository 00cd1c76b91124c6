// Scene queries of PhysicsWorld: rays, swept spheres and overlaps.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace qf {

using bullet::FromBt;
using bullet::ToBt;

namespace {

bool HitTriggers(QueryTriggerInteraction q, const PhysicsSettings& s) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && s.queriesHitTriggers);
}

// The collider a query result stands for, if the layer mask admits it.
Collider* Accept(const btCollisionObject* o, int childIndex, int layerMask) {
  const BodyProxy* p = BodyProxy::Of(o);
  if (!p) return nullptr;
  Collider* c = p->ColliderAt(childIndex);
  if (!c) return nullptr;
  // The mask is made unsigned so that layer 31 can use the top bit, and & 31 keeps the shift in
  // range. Layer 3 with mask 8 gives 8 & 8, which admits it.
  if (!(static_cast<unsigned>(layerMask) & (1u << (c->gameObject()->layer() & 31)))) return nullptr;
  return c;
}

// Early filter on whole objects. Layers are left to Accept, because a body's proxy has one layer
// while a query goes by the layer of each collider's own object, known only once the child is.
bool ProxyAdmits(const btBroadphaseProxy* proxy, bool triggers) {
  const BodyProxy* p = BodyProxy::Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  return p && (triggers || !p->isTrigger());
}

// Gathers the nearest hit, or every hit when all is set. Bullet passes over candidates beyond
// m_closestHitFraction, so lowering it at each hit leaves the nearest, and leaving it alone keeps
// farther hits coming.
struct RayHits : btCollisionWorld::RayResultCallback {
  int layerMask;
  bool triggers;
  bool all;
  std::vector<std::pair<float, RaycastHit>> hits;  // fraction, hit (normal and collider)

  RayHits(int mask, bool trig, bool allHits) : layerMask(mask), triggers(trig), all(allHits) {
    // A ray does not hit a mesh triangle from behind, so one that starts inside a mesh passes out
    // through it.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyAdmits(proxy, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a convex child of a compound, Bullet puts the child's index in m_triangleIndex. A plain
    // convex shape brings no shape info, and its only child is 0.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = Accept(r.m_collisionObject, child, layerMask);
    // Returning the current fraction leaves the ray's reach as it was, so a refused collider does
    // not hide one behind it.
    if (!c) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h;
    h.normal = FromBt(n.safeNormalize());
    h.collider = c;
    h.rigidbody = BodyProxy::Of(r.m_collisionObject)->rigidbody;
    if (BodyProxy::Of(r.m_collisionObject)->kind == BodyProxy::Kind::Trigger && h.rigidbody) h.rigidbody = c->attachedRigidbody();
    if (all) {
      hits.push_back({r.m_hitFraction, h});
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hits.assign(1, {r.m_hitFraction, h});
    return r.m_hitFraction;
  }
};

struct SweepHit : btCollisionWorld::ClosestConvexResultCallback {
  int layerMask;
  bool triggers;
  RaycastHit hit;
  bool found = false;

  SweepHit(const btVector3& from, const btVector3& to, int mask, bool trig)
      : ClosestConvexResultCallback(from, to), layerMask(mask), triggers(trig) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyAdmits(proxy, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = Accept(r.m_hitCollisionObject, child, layerMask);
    if (!c) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_closestHitFraction = r.m_hitFraction;
    m_hitCollisionObject = r.m_hitCollisionObject;
    // Taken without a transform, as Bullet's own ClosestConvexResultCallback does; only the normal
    // may need turning into world space.
    hit.point = FromBt(r.m_hitPointLocal);
    hit.normal = FromBt(n.safeNormalize());
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    found = true;
    return r.m_hitFraction;
  }
};

// Collects the colliders that touch the probe. A collider is added once per contact point, so
// OverlapSphere has to remove the repeats.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  int layerMask;
  bool triggers;
  std::vector<Collider*> found;

  OverlapCollector(int mask, bool trig) : layerMask(mask), triggers(trig) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyAdmits(proxy, triggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a gap between shapes that are merely near; exactly 0 counts as
    // touching.
    if (cp.getDistance() > 0.0f) return 0;
    // The query sphere has no proxy; the other side is the collider.
    const btCollisionObjectWrapper* other = BodyProxy::Of(w0->getCollisionObject()) ? w0 : w1;
    int index = other == w0 ? index0 : index1;
    if (Collider* c = Accept(other->getCollisionObject(), index, layerMask)) found.push_back(c);
    return 0;
  }
};

// Checks a ray and works out its ends; false means the query finds nothing. The direction need not
// be a unit vector: (0,0,5) with maxDistance 10 ends 10 units away, not 50. maxDistance is changed
// in the caller too, which later multiplies the hit fraction by it.
bool RayArgs(const Vector3& origin, const Vector3& direction, float& maxDistance, const PhysicsSettings& s,
             btVector3& from, btVector3& to, Vector3& dir) {
  if (!bullet::Finite(origin) || !bullet::Finite(direction) || std::isnan(maxDistance) || !(maxDistance > 0.0f))
    return false;
  float len = glm::length(direction);
  if (!(len > 1e-12f)) return false;
  dir = direction / len;
  // Cuts finite lengths above the limit as well as infinite ones.
  maxDistance = std::min(maxDistance, s.maxRayDistance);
  from = ToBt(origin);
  to = ToBt(origin + dir * maxDistance);
  return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
  btVector3 from, to;
  Vector3 dir;
  if (!RayArgs(origin, direction, maxDistance, settings_, from, to, dir)) return false;
  // Brings added, removed or reshaped colliders up to date, but does not read where a whole body
  // or static collider has been moved to; SyncTransforms or the next step does that.
  impl_->Refresh();
  RayHits cb(layerMask, HitTriggers(triggers, settings_), false);
  impl_->world->rayTest(from, to, cb);
  if (cb.hits.empty()) return false;
  hit = cb.hits[0].second;
  // The callback knows only a fraction of the ray, so distance and point are worked out here: 0.25
  // of a 20-unit ray is 5 units.
  hit.distance = cb.hits[0].first * maxDistance;
  hit.point = origin + dir * hit.distance;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  btVector3 from, to;
  Vector3 dir;
  if (!RayArgs(origin, direction, maxDistance, settings_, from, to, dir)) return out;
  impl_->Refresh();
  RayHits cb(layerMask, HitTriggers(triggers, settings_), true);
  impl_->world->rayTest(from, to, cb);
  // Bullet does not deliver hits by distance. The stable sort keeps its order for hits at equal
  // fractions.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [fraction, h] : cb.hits) {
    RaycastHit r = h;
    r.distance = fraction * maxDistance;
    r.point = origin + dir * r.distance;
    out.push_back(r);
  }
  return out;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  btVector3 from, to;
  Vector3 dir;
  if (!std::isfinite(radius) || radius <= 0.0f) return false;
  if (!RayArgs(origin, direction, maxDistance, settings_, from, to, dir)) return false;
  impl_->Refresh();
  btSphereShape sphere(radius);
  btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  SweepHit cb(from, to, layerMask, HitTriggers(triggers, settings_));
  impl_->world->convexSweepTest(&sphere, a, b, cb);
  if (!cb.found) return false;
  hit = cb.hit;
  // This is how far the sphere's centre travels before it touches, so it is not the distance from
  // origin to hit.point.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!bullet::Finite(center) || !std::isfinite(radius) || radius <= 0.0f) return out;
  impl_->Refresh();
  btSphereShape sphere(radius);
  // The probe is never added to the world and gets no user pointer, which is how OverlapCollector
  // tells it from the collider.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector cb(layerMask, HitTriggers(triggers, settings_));
  impl_->world->contactTest(&probe, cb);
  out = std::move(cb.found);
  // Repeats share an id, so sorting puts them side by side as std::unique needs. It also makes the
  // result follow the order in which colliders joined.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace qf

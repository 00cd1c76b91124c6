/*
 * Forwards static calls to the PhysicsWorld of the current engine, which is looked up again on
 * every call, so no world pointer is kept between engines. Everything but world() goes through
 * WorldOrLog, which also reports a missing world. The setters of settings check their value before
 * they look for a world, then write into the world's settings, which its next step reads.
 */
#include "platform/physics/physics_facade.h"

#include "platform/core/debug.h"
#include "platform/core/engine.h"

namespace qf {
namespace {

// The last engine warned about is remembered, so repeated calls under one engine log once. That
// pointer is compared and never dereferenced, so it may outlive the engine.
PhysicsWorld* WorldOrLog() {
  Engine* e = Engine::CurrentOrNull();
  PhysicsWorld* w = e ? e->GetSystem<PhysicsWorld>() : nullptr;
  if (!w) {
    static Engine* warned = nullptr;  // only to keep the log short; holds no game state
    if (warned != e) {
      warned = e;
      Debug::LogError("Physics: no PhysicsWorld is installed in the current engine");
    }
  }
  return w;
}

}  // namespace

PhysicsWorld* Physics::world() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

bool Physics::Raycast(const Vector3& o, const Vector3& d, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction t) {
  PhysicsWorld* w = WorldOrLog();
  // Without a world this is false and hit keeps its old contents.
  return w && w->Raycast(o, d, hit, maxDistance, layerMask, t);
}

bool Physics::Raycast(const Vector3& o, const Vector3& d, float maxDistance, int layerMask, QueryTriggerInteraction t) {
  RaycastHit hit;
  return Raycast(o, d, hit, maxDistance, layerMask, t);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& o, const Vector3& d, float maxDistance, int layerMask,
                                            QueryTriggerInteraction t) {
  PhysicsWorld* w = WorldOrLog();
  return w ? w->RaycastAll(o, d, maxDistance, layerMask, t) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Vector3& o, float r, const Vector3& d, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction t) {
  PhysicsWorld* w = WorldOrLog();
  return w && w->SphereCast(o, r, d, hit, maxDistance, layerMask, t);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& c, float r, int layerMask, QueryTriggerInteraction t) {
  PhysicsWorld* w = WorldOrLog();
  return w ? w->OverlapSphere(c, r, layerMask, t) : std::vector<Collider*>{};
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = WorldOrLog()) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = WorldOrLog();
  return w && w->GetIgnoreLayerCollision(a, b);
}

Vector3 Physics::gravity() {
  PhysicsWorld* w = WorldOrLog();
  // The fallback comes from a default-built PhysicsSettings, so it follows any change to the
  // defaults there.
  return w ? w->settings().gravity : PhysicsSettings{}.gravity;
}

void Physics::SetGravity(const Vector3& g) {
  // One NaN or infinite component rejects the whole vector, and the old gravity stays.
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    Debug::LogError("Physics.gravity: the value is not a finite vector; ignored");
    return;
  }
  if (PhysicsWorld* w = WorldOrLog()) w->settings().gravity = g;
}

int Physics::defaultSolverIterations() {
  PhysicsWorld* w = WorldOrLog();
  return w ? w->settings().solverIterations : PhysicsSettings{}.solverIterations;
}

void Physics::SetDefaultSolverIterations(int n) {
  // Only the lower bound is enforced here; SyncSolverSettings later caps the count at 255.
  if (n < 1) {
    Debug::LogError("Physics.defaultSolverIterations: must be at least 1; ignored");
    return;
  }
  if (PhysicsWorld* w = WorldOrLog()) w->settings().solverIterations = n;
}

float Physics::sleepThreshold() {
  PhysicsWorld* w = WorldOrLog();
  return w ? w->settings().sleepLinearThreshold : PhysicsSettings{}.sleepLinearThreshold;
}

void Physics::SetSleepThreshold(float v) {
  if (!std::isfinite(v) || v < 0.0f) {
    Debug::LogError("Physics.sleepThreshold: must be a non-negative number; ignored");
    return;
  }
  // Only the linear limit changes; sleepAngularThreshold and sleepTime keep their values.
  if (PhysicsWorld* w = WorldOrLog()) w->settings().sleepLinearThreshold = v;
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = WorldOrLog()) w->SyncTransforms();
}

}  // namespace qf

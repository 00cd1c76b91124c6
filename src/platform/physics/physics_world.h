// PhysicsWorld: the rigid-body simulation of one Engine, on Bullet. Install it with
// engine.AddSystem<qf::PhysicsWorld>(settings); colliders and rigid bodies of that engine join it
// when they become live. Everything (layer table, cooked meshes, contacts) belongs to the
// instance, so a second Engine can run its own scratch world beside the game's.
//
// Each fixed step: shape and hierarchy changes are applied, transforms are read (kinematic and
// moved static bodies take their Transform as the target of the step; a dynamic body whose
// Transform game code changed is teleported), the world advances in PhysicsSettings::substeps
// substeps, dynamic bodies write their Transform, and then trigger and collision events are
// delivered in a stable order (by the colliders' join order). No game code runs inside Bullet.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/raycast_hit.h"

namespace qf {

class Collider;
class Rigidbody;
class Component;
struct BodyProxy;

inline constexpr int kAllLayers = -1;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the engine a component lives in (null when it has none).
  static PhysicsWorld* Of(const Component* c);

  // Changes take effect at the next step.
  PhysicsSettings& settings() { return settings_; }
  const PhysicsSettings& settings() const { return settings_; }

  // Layer collision table: colliders on ignored layer pairs neither collide nor trigger.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Scene queries. Directions need not be normalised; a zero direction hits nothing.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
               int layerMask = kAllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                     int layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A sphere of the given radius swept from origin along direction; the first collider it meets.
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                  float maxDistance = kInfinity, int layerMask = kAllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders overlapping the sphere, in join order.
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Advances the world by dt seconds (one fixed step; OnFixedStep calls this).
  void Simulate(float dt);
  // Applies collider, hierarchy and transform changes now (queries do this themselves).
  void SyncTransforms();

  struct Stats {
    int bodies = 0;          // rigid bodies in the world
    int staticColliders = 0; // static collision objects (moved ones included)
    int triggers = 0;        // trigger volumes
    int touchingPairs = 0;   // collider pairs touching in the last step
    long long steps = 0;
  };
  Stats stats() const;

  // EngineSystem.
  void OnFixedStep(float dt) override;

  // Used by the components.
  void Register(Collider* c);
  void Unregister(Collider* c);
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void MarkDirty() { structureDirty_ = true; }
  // Drops the cached contact points of a body (it was asleep and is woken): it meets the world
  // afresh, whatever it touched while it slept, so a ball struck from rest moves the same way
  // whether it came to rest by rolling or was put there.
  void ForgetContacts(Rigidbody* rb);

  struct Impl;

 private:
  PhysicsSettings settings_;
  std::unique_ptr<Impl> impl_;
  bool structureDirty_ = true;
  friend struct Impl;
};

}  // namespace qf

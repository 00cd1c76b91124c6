// Physics: static access to the current engine's PhysicsWorld, in the words the game uses
// (Physics::Raycast, Physics::IgnoreLayerCollision, ...). With no world installed every query
// finds nothing and every setting reads its default (an error is logged once per engine).
#pragma once

#include <vector>

#include "platform/physics/physics_world.h"

namespace qf {

class Physics {
 public:
  // The current engine's world, or null.
  static PhysicsWorld* world();

  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = kInfinity, int layerMask = kAllLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  static int defaultSolverIterations();
  static void SetDefaultSolverIterations(int iterations);
  static float sleepThreshold();  // linear speed below which a still body may sleep
  static void SetSleepThreshold(float linearSpeed);
  static void SyncTransforms();
};

}  // namespace qf

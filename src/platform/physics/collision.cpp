/*
 * Finds the object and transform behind a collision or a raycast hit: those of the body if there
 * is one, else the collider's, and null when neither is set.
 */
#include "platform/physics/collision.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"

namespace qf {

GameObject* Collision::gameObject() const {
  if (rigidbody) return rigidbody->gameObject();
  return collider ? collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  GameObject* go = gameObject();
  return go ? go->transform() : nullptr;
}

Transform* RaycastHit::transform() const {
  if (rigidbody) return rigidbody->transform();
  return collider ? collider->transform() : nullptr;
}

}  // namespace qf

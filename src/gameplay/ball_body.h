// The two body switches the game makes over and over: freeze a ball where it is (kinematic, with
// speculative detection so the switch itself cannot tunnel) and hand it back to the simulation
// (dynamic with continuous detection). Put-backs, captures, time-outs and the stop power-up use them.
#pragma once

#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace game {

inline void FreezeBody(qf::Rigidbody* rb) {
  if (!rb) return;
  rb->collisionDetectionMode = qf::CollisionDetectionMode::ContinuousSpeculative;
  rb->SetKinematic(true);
}

inline void ReleaseBody(qf::Rigidbody* rb) {
  if (!rb) return;
  rb->SetKinematic(false);
  rb->collisionDetectionMode = qf::CollisionDetectionMode::Continuous;
}

}  // namespace game

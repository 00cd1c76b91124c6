// Blocking_Prevention: a trigger volume that travels with the camera rig between the camera and
// the ball. While IsActive (the player is aiming), scenery inside it turns see-through; anything
// that leaves gets its own look back, whatever IsActive is.
#pragma once

#include "platform/core/core.h"

namespace game {

class BlockingObjects_New;

class Blocking_Prevention : public qf::Component {
 public:
  bool IsActive = false;
  qf::Ref<BlockingObjects_New> BON;

  void OnTriggerStay(qf::Collider* other) override;
  void OnTriggerExit(qf::Collider* other) override;
};

}  // namespace game
